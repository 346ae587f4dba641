// Shared steps of the standard controls (see ControlsInternal.h).
#include "platform/controls/ControlsInternal.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/win/MessageQueue.h"

namespace kv_controls {

void FocusOnClick(TWinControl* Control) {
  if (Control == nullptr || Control->Focused() || !Control->CanFocus()) return;
  TCustomForm* form = GetParentForm(Control);
  if (form == nullptr || !form->Showing()) return;
  Control->SetFocus();
}

std::string TakeCharacter(HWND Wnd, unsigned char Lead) {
  std::string ch(1, static_cast<char>(Lead));
  const int cp = GetACP();
  if (!IsLeadByte(Lead, cp)) return ch;
  // UTF-8 tells the length by its lead byte; code page 936 has one trail byte.
  std::size_t length = 2;
  if (cp == CP_UTF8) length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
  while (ch.size() < length) {
    TMsg msg;
    // Only a character message that comes next in the queue belongs to this character.
    if (!PeekMessage(msg, Wnd, 0, 0, PM_NOREMOVE) || msg.message != WM_CHAR) break;
    if (!IsTrailByte(static_cast<unsigned char>(msg.wParam & 0xFF), cp)) break;
    PeekMessage(msg, Wnd, WM_CHAR, WM_CHAR, PM_REMOVE);
    ch += static_cast<char>(msg.wParam & 0xFF);
  }
  return ch;
}

void GlyphSize(const TBitmap* Strip, int NumGlyphs, int& Width, int& Height) {
  Width = Height = 0;
  if (Strip == nullptr || Strip->Empty()) return;
  NumGlyphs = std::clamp(NumGlyphs, 1, 4);
  Width = Strip->Width() / NumGlyphs;
  Height = Strip->Height();
}

void DrawGlyph(TCanvas* Canvas, const TBitmap* Strip, int NumGlyphs, int Index, int X, int Y) {
  int w = 0, h = 0;
  GlyphSize(Strip, NumGlyphs, w, h);
  if (w == 0 || h == 0) return;
  NumGlyphs = std::clamp(NumGlyphs, 1, 4);
  if (Index < 0 || Index >= NumGlyphs) Index = 0;
  TBitmap piece;
  piece.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) piece.SetPixel(x, y, Strip->Pixel(Index * w + x, y));
  piece.SetTransparent(true);
  Canvas->Draw(X, Y, &piece);
}

}  // namespace kv_controls
