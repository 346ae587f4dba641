// TFrmQAVIN_PLUS: the module's main window, the one SHOW_QAVIN_PLUS hands to
// the host. It also offers the host framework's business-window interface;
// the window belongs to its owner (the application), so reference counting
// through that interface never frees it.
#pragma once
#include <cstdint>

#include "host/kvfa/BusinessFormIntf.h"
#include "platform/forms/Form.h"

class TFrmQAVIN_PLUS : public TForm, public IKvBusinessForm {
  KV_CLASS(TFrmQAVIN_PLUS, TForm)

 public:
  explicit TFrmQAVIN_PLUS(TComponent* AOwner);

  // Builds the business-category tree (done again each time the window is shown).
  void BuildTree();

  // IInterface: the business-window interface and IInterface itself are
  // offered (S_OK), anything else answers E_NOINTERFACE with null.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  // Reference counting is not the window's lifetime: both answer -1 and change nothing.
  std::int32_t AddRef() override;
  std::int32_t Release() override;
  // IKvBusinessForm: answers 0.
  std::int32_t GetBusinessState() override;
  // IKvBusinessForm: BuildTree.
  void RebuildBusinessTree() override;
};
