// The desktop's services: metrics installation, SDL's clipboard, and what the
// desktop backend supplies to the platform (see DesktopServices.h).
#include "platform/backend/desktop/DesktopServices.h"

#include <SDL2/SDL.h>

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/MessageBoxForm.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/controls/PopupMenuWindow.h"

const TFontMetrics* InstallFontMetrics(const TPangoFontMetrics* Metrics) {
  return SetFontMetrics(Metrics != nullptr ? Metrics : &DesktopFontMetrics());
}

TFontMetricsScope::TFontMetricsScope(const TPangoFontMetrics* Metrics) : FPrevious(InstallFontMetrics(Metrics)) {}

// Calls SetFontMetrics directly: through InstallFontMetrics a null FPrevious would install the
// desktop's metrics instead of going back to the headless ones. Nested scopes must end innermost
// first.
TFontMetricsScope::~TFontMetricsScope() { SetFontMetrics(FPrevious); }

// --- TSdlClipboard -------------------------------------------------------------------------

TSdlClipboard::TSdlClipboard() : FThread(std::this_thread::get_id()) {}

bool TSdlClipboard::HasText() const {
  if (!OnOwnThread()) {
    std::lock_guard<std::mutex> lock(FLock);
    return !FSeen.empty();
  }
  return SDL_HasClipboardText() == SDL_TRUE;
}

std::string TSdlClipboard::GetText() const {
  std::lock_guard<std::mutex> lock(FLock);
  // Text still pending is newer than SDL's. Reading SDL now would overwrite FSeen with the older
  // text, and the write would be lost.
  if (!OnOwnThread() || FPending) return FSeen;
  char* text = SDL_GetClipboardText();
  // The copy is what other threads read later; SDL's own buffer has to be freed with SDL_free.
  FSeen = text != nullptr ? text : "";
  SDL_free(text);
  return FSeen;
}

void TSdlClipboard::SetText(std::string_view Text) {
  std::lock_guard<std::mutex> lock(FLock);
  FSeen = std::string(Text);
  // A write on the own thread also drops a pending one, so the next Flush cannot put older text
  // over it.
  FPending = !OnOwnThread();
  if (!FPending) SDL_SetClipboardText(FSeen.c_str());
}

void TSdlClipboard::Flush() {
  std::lock_guard<std::mutex> lock(FLock);
  if (!FPending) return;
  // FSeen stays as it is, so other threads go on reading the text after it is handed over.
  FPending = false;
  SDL_SetClipboardText(FSeen.c_str());
}

// --- TDesktopServices ---------------------------------------------------------------------------

TDesktopServices::TDesktopServices(TDesktopBackend& Backend, const TPangoFontMetrics& Metrics)
    : FBackend(Backend), FMetrics(Metrics) {}

// Defined here, where TPopupMenuWindow is a complete type; the header only declares it.
TDesktopServices::~TDesktopServices() = default;

const TFontMetrics& TDesktopServices::Metrics() const { return FMetrics; }

int TDesktopServices::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return ShowMessageBoxForm(Text, Caption, Flags);
}

// The argument is not needed: the backend reads the screen's cursor again and applies it at the
// last known mouse position.
void TDesktopServices::CursorChanged(TCursor) { FBackend.ScreenCursorChanged(); }

void TDesktopServices::PopupMenu(TPopupMenu* Menu, int X, int Y) {
  if (FMenuWindow == nullptr) FMenuWindow.reset(new TPopupMenuWindow(nullptr));
  FMenuWindow->Popup(Menu, X, Y);
}
