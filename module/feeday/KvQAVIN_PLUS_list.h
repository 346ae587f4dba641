// TFramQAVIN_PLUS_List: the list of fee settlement day records, a list frame
// that SHOW_QAVIN_PLUS_LIST places inside a control of its caller. It does not
// know its filters: it asks its parameter source for them whenever it needs them.
#pragma once
#include <string>

#include "module/listframe/Base_ListFrame.h"

// The parameter source: called with the parameter element as text (empty to
// start one), it adds its attributes to it and answers True, or answers False
// when it has no parameters yet (no account set chosen).
using TGetParamsEvent = TEvent<bool(std::string& AParams)>;

class TFramQAVIN_PLUS_List : public TBaseListFrame {
  KV_CLASS(TFramQAVIN_PLUS_List, TBaseListFrame)

 public:
  explicit TFramQAVIN_PLUS_List(TComponent* AOwner);

  // The parameter source (unassigned: the list loads, adds and exports nothing).
  TGetParamsEvent OnGetParams() const { return FOnGetParams; }
  void SetOnGetParams(TGetParamsEvent Value) { FOnGetParams = Value; }

 private:
  TGetParamsEvent FOnGetParams;
};
