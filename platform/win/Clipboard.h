// Clipboard text. The headless backend keeps one text for the whole process;
// a desktop backend puts the real clipboard behind the same calls by
// installing its own TClipboardBackend.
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

// Installs the backend (not owned; null restores the process-wide store) and
// answers the previous one (null when it was the process-wide store).
TClipboardBackend* SetClipboardBackend(TClipboardBackend* Backend);

// Replaces the clipboard's content with the text (an empty text is still text).
void SetClipboardText(std::string_view Text);
// The clipboard's text, "" when it holds none.
std::string GetClipboardText();
// Whether the clipboard holds text.
bool ClipboardHasText();
// Empties the clipboard.
void ClearClipboard();
