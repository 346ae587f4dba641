// The main window (see KvQAVIN_PLUSFrm.h) and its business-window interface.
#include "module/feeday/KvQAVIN_PLUSFrm.h"

KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS) {}

TFrmQAVIN_PLUS::TFrmQAVIN_PLUS(TComponent* AOwner) : TForm(AOwner) {}

void TFrmQAVIN_PLUS::BuildTree() {
  // The window has no category tree yet; the workspace brings it.
}

HRESULT TFrmQAVIN_PLUS::QueryInterface(const TGUID& IID, void** Obj) {
  if (Obj == nullptr) return E_NOINTERFACE;
  if (IID == IID_IKvBusinessForm || IID == IID_IInterface) {
    *Obj = static_cast<IKvBusinessForm*>(this);
    AddRef();
    return S_OK;
  }
  *Obj = nullptr;
  return E_NOINTERFACE;
}

std::int32_t TFrmQAVIN_PLUS::AddRef() { return -1; }

std::int32_t TFrmQAVIN_PLUS::Release() { return -1; }

std::int32_t TFrmQAVIN_PLUS::GetBusinessState() { return 0; }

void TFrmQAVIN_PLUS::RebuildBusinessTree() { BuildTree(); }
