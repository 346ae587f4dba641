// Clipboard text. The process-wide store keeps one text for the whole
// process (the default, and the headless backend's clipboard); a desktop
// backend puts the real clipboard behind the same calls through its
// services (platform/forms/Backend.h), which the forms layer installs here.
#pragma once
#include <string>
#include <string_view>

// Where clipboard text lives. Implementations must be safe to call from any thread.
class TClipboardBackend {
 public:
  virtual ~TClipboardBackend() = default;
  virtual bool HasText() const = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string_view Text) = 0;
  virtual void Clear() = 0;
};

// The process-wide store.
TClipboardBackend& ProcessClipboard();
// Installs the clipboard (not owned; null restores the process-wide store)
// and answers the previous one (null when it was the process-wide store).
// Called by the forms layer when a backend is installed.
TClipboardBackend* SetClipboardBackend(TClipboardBackend* Backend);

// Replaces the clipboard's content with the text (an empty text is still text).
void SetClipboardText(std::string_view Text);
// The clipboard's text, "" when it holds none.
std::string GetClipboardText();
// Whether the clipboard holds text.
bool ClipboardHasText();
// Empties the clipboard.
void ClearClipboard();
