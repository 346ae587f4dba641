// The installed backend and the default factory, and the wiring that puts
// the backend's services and window news in place in the layers below
// (clipboard, metrics, menus, the window table, the key translation).
#include "platform/forms/Backend.h"

#include <atomic>
#include <stdexcept>

#include "platform/actions/Menus.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Window.h"

namespace {

// Hands the window table's news to the installed backend.
class TBackendObserver : public TWindowObserver {
 public:
  std::atomic<TBackend*> Target{nullptr};

  void WindowChanged(HWND hWnd, TWindowChange Change) override {
    TBackend* b = Target.load(std::memory_order_acquire);
    if (b == nullptr) return;
    switch (Change) {
      case wcCreated: b->WindowCreated(hWnd); break;
      case wcShown: b->WindowShown(hWnd); break;
      case wcHidden: b->WindowHidden(hWnd); break;
      case wcMoved: b->WindowMoved(hWnd); break;
      case wcResized: b->WindowResized(hWnd); break;
      case wcRetitled: b->WindowRetitled(hWnd); break;
      case wcEnabled: b->WindowEnabled(hWnd); break;
      case wcDisabled: b->WindowDisabled(hWnd); break;
      case wcRaised: b->WindowRaised(hWnd); break;
      case wcDestroyed: b->WindowDestroyed(hWnd); break;
    }
  }
  void QueueWake() override {
    if (TBackend* b = Target.load(std::memory_order_acquire)) b->Wake();
  }
};

// Hands popped-up menus to the installed backend's services.
class TServicesPresenter : public TPopupMenuPresenter {
 public:
  TBackendServices* Target = nullptr;
  void PresentPopupMenu(TPopupMenu* Menu, int X, int Y) override {
    if (Target != nullptr) Target->PopupMenu(Menu, X, Y);
  }
};

struct TBackendSlot {
  std::unique_ptr<TBackend> Installed;
  std::function<std::unique_ptr<TBackend>()> Factory;
  TBackendObserver Observer;
  TServicesPresenter Presenter;
};

TBackendSlot& slot() {
  // Kept for the life of the process: controls may still ask for it while statics go away.
  static TBackendSlot* s = new TBackendSlot;
  return *s;
}

// Points the layers below at the backend's services (null: their built-in ones).
void wire(TBackend* b) {
  TBackendSlot& s = slot();
  TBackendServices* services = b != nullptr ? &b->Services() : nullptr;
  SetClipboardBackend(services != nullptr ? &services->Clipboard() : nullptr);
  SetFontMetrics(services != nullptr ? &services->Metrics() : nullptr);
  s.Presenter.Target = services;
  SetPopupMenuPresenter(services != nullptr ? &s.Presenter : nullptr);
  SetTranslatePrintable(b == nullptr || !b->DeliversText());
  s.Observer.Target.store(b, std::memory_order_release);
  SetWindowObserver(b != nullptr ? &s.Observer : nullptr);
}

// Tells a new backend of the top-level windows made before it, back to front.
void replay(TBackend* b) {
  const std::vector<HWND> windows = GetChildWindows(0);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(*it, GWL_STYLE));
    b->WindowCreated(*it);
    if ((style & WS_VISIBLE) != 0) b->WindowShown(*it);
    if ((style & WS_DISABLED) != 0) b->WindowDisabled(*it);
  }
}

void install(std::unique_ptr<TBackend> Value) {
  TBackendSlot& s = slot();
  std::unique_ptr<TBackend> old = std::move(s.Installed);
  s.Installed = std::move(Value);
  wire(s.Installed.get());
  if (s.Installed) replay(s.Installed.get());
  old.reset();  // its windows (a menu it showed) go with it and are told to the new one
}

}  // namespace

TRect ClassicFormFrame(TFormBorderStyle BorderStyle) {
  switch (BorderStyle) {
    case bsNone: return Rect(0, 0, 0, 0);
    case bsSingle:
    case bsDialog: return Rect(3, 3 + 19, 3, 3);
    case bsSizeable: return Rect(4, 4 + 19, 4, 4);
    case bsToolWindow: return Rect(3, 3 + 15, 3, 3);
    case bsSizeToolWin: return Rect(4, 4 + 15, 4, 4);
  }
  return Rect(0, 0, 0, 0);
}

TBackend* Backend() {
  TBackendSlot& s = slot();
  if (!s.Installed) {
    if (!s.Factory) throw std::logic_error("No backend is registered");
    install(s.Factory());
  }
  return s.Installed.get();
}

void SetBackend(std::unique_ptr<TBackend> Value) { install(std::move(Value)); }

void RegisterDefaultBackend(std::function<std::unique_ptr<TBackend>()> Factory) {
  slot().Factory = std::move(Factory);
}
