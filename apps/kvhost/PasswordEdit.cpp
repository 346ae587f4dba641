// The password box (see PasswordEdit.h).
#include "apps/kvhost/PasswordEdit.h"

#include "platform/graphics/FontMetrics.h"
#include "platform/controls/Looks.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/win/Input.h"

// Changes an edit box in two places only: WndProc drops the messages that would copy or cut, and
// PaintWindow draws a mask instead of the text. The mask is built afresh from Text() at each
// paint, so there is no second copy to keep in step.
KV_IMPLEMENT_CLASS(TKvPasswordEdit) {}

namespace {

constexpr const char* kMask = "●";

bool isCopyOrCut(const TMessage& m) {
  switch (m.Msg) {
    case WM_COPY:
    case WM_CUT: return true;
    // Ctrl with a letter arrives as that letter's place in the alphabet: C is 3, X is 24.
    case WM_CHAR: return m.WParam == 3 || m.WParam == 24;  // Ctrl+C, Ctrl+X
    case WM_KEYDOWN:
      return (m.WParam == VK_INSERT && GetKeyState(VK_CONTROL) < 0) ||
             (m.WParam == VK_DELETE && GetKeyState(VK_SHIFT) < 0);
    default: return false;
  }
}

}  // namespace

std::string TKvPasswordEdit::MaskedText() const {
  const std::string text = Text();
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    int length = 0;
    DecodeUtf8(text, i, length);
    // Steps by whole characters, so "a密" (4 bytes) gives two marks. The 1 keeps the loop moving if
    // nothing was decoded.
    i += length > 0 ? static_cast<std::size_t>(length) : 1;
    shown += kMask;
  }
  return shown;
}

void TKvPasswordEdit::WndProc(TMessage& Message) {
  if (isCopyOrCut(Message)) return;
  TEdit::WndProc(Message);
}

void TKvPasswordEdit::PaintWindow(TCanvas* Surface) {
  TRect r = ClientRect();
  if (BorderStyle() == bsSingle) TLooks::DrawSunkenFrame(Surface, r);
  Surface->Brush()->SetColor(Color());
  Surface->Brush()->SetStyle(bsSolid);
  Surface->FillRect(r);
  const std::string shown = MaskedText();
  if (shown.empty()) return;
  Surface->SetFont(Font());
  // Must follow SetFont, which would replace the colour.
  if (!Enabled()) Surface->Font()->SetColor(clGrayText);
  TRect text = TLooks::EditTextRect(ClientRect(), false);
  Surface->Brush()->SetStyle(bsClear);
  Surface->DrawText(shown, text, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  Surface->Brush()->SetStyle(bsSolid);
}
