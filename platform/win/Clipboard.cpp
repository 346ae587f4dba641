// The process-wide clipboard store, and the switch to a backend's clipboard
// (see Clipboard.h).
#include "platform/win/Clipboard.h"

#include <atomic>
#include <mutex>

namespace {

// Keeps one text behind a mutex and passes the free clipboard functions to whichever backend is
// installed. Each call picks its target afresh through Current(), where a null pointer selects the
// in-process store, so nothing has to be installed before first use.
class TProcessClipboard : public TClipboardBackend {
 public:
  bool HasText() const override {
    std::lock_guard<std::mutex> lock(FLock);
    return FHasText;
  }
  std::string GetText() const override {
    std::lock_guard<std::mutex> lock(FLock);
    return FText;
  }
  void SetText(std::string_view Text) override {
    std::lock_guard<std::mutex> lock(FLock);
    FText.assign(Text);
    // Kept apart from FText because an empty string also counts as text: after SetText("") HasText
    // answers true, after Clear false.
    FHasText = true;
  }
  void Clear() override {
    std::lock_guard<std::mutex> lock(FLock);
    FText.clear();
    FHasText = false;
  }

 private:
  mutable std::mutex FLock;
  std::string FText;
  bool FHasText = false;
};

std::atomic<TClipboardBackend*> installed{nullptr};

TClipboardBackend& Current() {
  // Loaded once, so the null test and the dereference see the same pointer even if another thread
  // swaps it between them.
  TClipboardBackend* b = installed.load();
  return b != nullptr ? *b : ProcessClipboard();
}

}  // namespace

TClipboardBackend& ProcessClipboard() {
  static auto* store = new TProcessClipboard;  // never destroyed: static destructors elsewhere may still use it
  return *store;
}

TClipboardBackend* SetClipboardBackend(TClipboardBackend* Backend) { return installed.exchange(Backend); }

void SetClipboardText(std::string_view Text) { Current().SetText(Text); }
std::string GetClipboardText() { return Current().GetText(); }
bool ClipboardHasText() { return Current().HasText(); }
void ClearClipboard() { Current().Clear(); }
