// The library's main unit: its start and stop code and the two exports (see
// kvQAVIN_PLUS.h). A start that cannot open the shared settings block refuses
// the load with the system's error, so the host's LoadLibrary answers null.
#include "module/shell/kvQAVIN_PLUS.h"

#include "module/feeday/KvQAVIN_PLUSFrm.h"
#include "module/feeday/KvQAVIN_PLUS_list.h"
#include "module/shell/kvPubUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Application.h"
#include "platform/win/DynLib.h"

namespace {

// Runs while the library loads and while it unloads.
class TLibraryLifetime {
 public:
  TLibraryLifetime() {
    try {
      OpenSharedBlock(Application()->Handle());
    } catch (const EOSError& E) {
      FailLibraryLoad(E.ErrorCode(), E.Message());
    }
  }
  ~TLibraryLifetime() { CloseSharedBlock(); }
  TLibraryLifetime(const TLibraryLifetime&) = delete;
  TLibraryLifetime& operator=(const TLibraryLifetime&) = delete;
};

const TLibraryLifetime libraryLifetime;

}  // namespace

TCustomForm* SHOW_QAVIN_PLUS(const char16_t* /*AName*/, std::int32_t /*AValue*/, std::int32_t* AStatus) {
  if (AStatus != nullptr) *AStatus = 0;
  return New<TFrmQAVIN_PLUS>(Application());
}

TCustomFrame* SHOW_QAVIN_PLUS_LIST(TWinControl* AOwner, std::int32_t /*AValue*/, void* ACode, void* AData) {
  auto* frame = New<TFramQAVIN_PLUS_List>(AOwner);
  frame->SetName("");
  frame->SetOnGetParams(TGetParamsEvent::FromMethod(TMethod{ACode, AData}));
  frame->SetParent(AOwner);
  frame->SetAlign(alClient);
  return frame;
}
