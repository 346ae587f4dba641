// Private to platform/controls: small steps several standard controls share
// — taking the focus on a click as the standard windows do, reading the
// rest of a multi-byte character from the queue, drawing one glyph of a
// glyph strip, testing whether the form a control sits on is shown.
#pragma once
#include <string>

#include "platform/win/Messages.h"

class TBitmap;
class TCanvas;
class TWinControl;

namespace kv_controls {

// The standard windows take the focus when clicked: focuses Control when it
// can take it, has not got it and its form is showing; otherwise nothing.
void FocusOnClick(TWinControl* Control);

// The whole character a typed byte begins: Lead, followed — when Lead is a
// lead byte of the active code page — by the trail bytes of the WM_CHAR
// messages waiting for Wnd, taken from the queue one by one until the
// character is complete or a waiting message of another kind comes first
// (that one stays in the queue).
std::string TakeCharacter(HWND Wnd, unsigned char Lead);

// Draws glyph Index (0 up, 1 disabled, 2 clicked, 3 down) of a strip of
// NumGlyphs equal pieces side by side, with its top-left at (X, Y),
// transparent in the strip's bottom-left colour. An index past the strip
// draws the first piece; nothing for a null or empty strip.
void DrawGlyph(TCanvas* Canvas, const TBitmap* Strip, int NumGlyphs, int Index, int X, int Y);
// Width and height of one piece of the strip (0, 0 for a null or empty one).
void GlyphSize(const TBitmap* Strip, int NumGlyphs, int& Width, int& Height);

}  // namespace kv_controls
