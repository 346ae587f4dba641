// The standard look: light 3-D frames in the system colours, as the classic
// desktop draws them. Pixel figures live here only.
#include "platform/controls/Looks.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

// Works out where the parts of controls lie and draws their frames, buttons, marks and tree lines
// on a canvas the caller passes in. Many of the shapes come down to DrawLine, and the 3-D frames
// to DrawEdge3D, which draws one ring and shrinks the caller's rectangle, so repeated calls nest
// and leave the space inside. The helpers change the canvas's pen, brush or font and in general do
// not put them back, so a caller must set what it needs before drawing on.
TRect TLooks::DropButtonRect(const TRect& Client) {
  const int f = EditFrameWidth();
  return Rect(Client.Right - f - DropButtonWidth(), Client.Top + f, Client.Right - f, Client.Bottom - f);
}

TRect TLooks::EditTextRect(const TRect& Client, bool HasButton) {
  const int f = EditFrameWidth() + EditTextMargin();
  TRect r = Rect(Client.Left + f, Client.Top + f, Client.Right - f, Client.Bottom - f);
  if (HasButton) r.Right = DropButtonRect(Client).Left - EditTextMargin();
  // A client area too small for its frame and button gives an empty rectangle here, not one with
  // its edges crossed over.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

TRect TLooks::CheckBoxRect(const TRect& Client, TAlignment Alignment) {
  const int s = CheckBoxSize();
  const int top = Client.Top + (Client.Height() - s) / 2;
  // taLeftJustify puts the box at the right edge, leaving the left side to the text; other
  // alignments put it at the left edge.
  if (Alignment == taLeftJustify) return Bounds(Client.Right - s, top, s, s);
  return Bounds(Client.Left, top, s, s);
}

TRect TLooks::PickerCheckRect(const TRect& Client) {
  const int s = CheckBoxSize();
  const int f = EditFrameWidth() + EditTextMargin();
  return Bounds(Client.Left + f, Client.Top + (Client.Height() - s) / 2, s, s);
}

int TLooks::TreeItemHeight(int LineHeight, int ImageHeight) {
  // The taller of text and image decides, plus two pixels: a 13-pixel line beside a 16-pixel image
  // gives 18.
  return std::max(LineHeight, ImageHeight) + 2;
}

void TLooks::DrawLine(TCanvas* Canvas, int X1, int Y1, int X2, int Y2, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

// For 0,0,50,50 the lines run in columns and rows 0 and 49, and R becomes 1,1,49,49. An empty
// rectangle is neither drawn nor shrunk. The right edge is drawn after the top one, so their
// shared corner takes the BottomRight colour.
void TLooks::DrawEdge3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight) {
  if (IsRectEmpty(R)) return;
  DrawLine(Canvas, R.Left, R.Bottom - 1, R.Left, R.Top, TopLeft);
  DrawLine(Canvas, R.Left, R.Top, R.Right - 1, R.Top, TopLeft);
  DrawLine(Canvas, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1, BottomRight);
  DrawLine(Canvas, R.Right - 1, R.Bottom - 1, R.Left, R.Bottom - 1, BottomRight);
  InflateRect(R, -1, -1);
}

void TLooks::DrawSunkenFrame(TCanvas* Canvas, TRect& R) {
  // Each call moves R in by one pixel, so the second ring lies inside the first and the caller
  // gets R reduced by two on each side.
  DrawEdge3D(Canvas, R, clBtnShadow, clBtnHighlight);
  DrawEdge3D(Canvas, R, cl3DDkShadow, clBtnFace);
}

void TLooks::DrawRaisedFrame(TCanvas* Canvas, TRect& R, bool Thick) {
  if (Thick) {
    DrawEdge3D(Canvas, R, clBtnHighlight, cl3DDkShadow);
    DrawEdge3D(Canvas, R, clBtnFace, clBtnShadow);
  } else {
    DrawEdge3D(Canvas, R, clBtnHighlight, clBtnShadow);
  }
}

void TLooks::DrawBevelCut(TCanvas* Canvas, TRect& R, TPanelBevel Cut, int Width) {
  // Each pass adds one ring inside the last. bvSpace uses up the same room without drawing, while
  // bvNone leaves R as it was whatever Width says.
  for (int i = 0; i < Width; ++i) {
    switch (Cut) {
      case bvLowered: DrawEdge3D(Canvas, R, clBtnShadow, clBtnHighlight); break;
      case bvRaised: DrawEdge3D(Canvas, R, clBtnHighlight, clBtnShadow); break;
      case bvSpace: InflateRect(R, -1, -1); break;
      case bvNone: return;
    }
  }
}

// Returns the area left for the content. A pushed default button of 0,0,75,25 loses one pixel to
// the dark outline and two to the sunken rings, giving 3,3,72,22, and the final shift makes it
// 4,4,73,23. Pushed is tested before Flat, so a flat button still shows a sunken frame while
// pressed.
TRect TLooks::DrawButtonFace(TCanvas* Canvas, const TRect& R, bool Pushed, bool IsDefault, bool Flat) {
  TRect r = R;
  if (IsDefault) {
    Canvas->Brush()->SetColor(cl3DDkShadow);
    Canvas->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  if (Pushed) {
    DrawEdge3D(Canvas, r, cl3DDkShadow, clBtnHighlight);
    DrawEdge3D(Canvas, r, clBtnShadow, clBtnFace);
  } else if (!Flat) {
    DrawRaisedFrame(Canvas, r, true);
  }
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(r);
  // The shift comes after the fill, so only the content moves with the press and the face stays
  // within its frame.
  if (Pushed) OffsetRect(r, 1, 1);
  return r;
}

void TLooks::DrawDropButton(TCanvas* Canvas, const TRect& R, bool Pushed, bool Enabled) {
  const TRect face = DrawButtonFace(Canvas, R, Pushed, false);
  // A small triangle pointing down, drawn as shrinking lines.
  const TColor color = Enabled ? clBtnText : clGrayText;
  // The centre is taken from the returned face, so the arrow moves with a pushed button.
  const int cx = (face.Left + face.Right) / 2;
  const int top = (face.Top + face.Bottom) / 2 - 2;
  // The four lines span 7, 5, 3 and 1 pixels, each one row lower.
  for (int i = 0; i < 4; ++i) DrawLine(Canvas, cx - 3 + i, top + i, cx + 4 - i, top + i, color);
}

void TLooks::DrawSpinButton(TCanvas* Canvas, const TRect& R, bool Enabled) {
  const int mid = (R.Top + R.Bottom) / 2;
  const TColor color = Enabled ? clBtnText : clGrayText;
  const TRect up = DrawButtonFace(Canvas, Rect(R.Left, R.Top, R.Right, mid), false, false);
  const TRect down = DrawButtonFace(Canvas, Rect(R.Left, mid, R.Right, R.Bottom), false, false);
  const int cx = (R.Left + R.Right) / 2;
  // Both arrows span 5, 3 and 1 pixels; yu climbs while yd descends, so one points up and the
  // other down.
  for (int i = 0; i < 3; ++i) {
    const int yu = (up.Top + up.Bottom) / 2 + 1 - i;
    const int yd = (down.Top + down.Bottom) / 2 - 1 + i;
    DrawLine(Canvas, cx - 2 + i, yu, cx + 3 - i, yu, color);
    DrawLine(Canvas, cx - 2 + i, yd, cx + 3 - i, yd, color);
  }
}

void TLooks::DrawCheckBox(TCanvas* Canvas, const TRect& R, TCheckBoxState State, bool Enabled) {
  std::uint32_t state = DFCS_BUTTONCHECK;
  if (State == cbChecked) state |= DFCS_CHECKED;
  // The grayed state is a check mark drawn inactive, so it hands over the same flags as a checked
  // box that is disabled.
  if (State == cbGrayed) state |= DFCS_CHECKED | DFCS_INACTIVE;
  if (!Enabled) state |= DFCS_INACTIVE;
  Canvas->DrawFrameControl(R, DFC_BUTTON, state);
}

void TLooks::DrawToolBarEdge(TCanvas* Canvas, int Y, int Width) {
  DrawLine(Canvas, 0, Y, Width, Y, clBtnShadow);
  DrawLine(Canvas, 0, Y + 1, Width, Y + 1, clBtnHighlight);
}

void TLooks::DrawToolButtonFrame(TCanvas* Canvas, const TRect& R, bool Down) {
  Canvas->Brush()->SetColor(Down ? clBtnShadow : clBtnHighlight);
  Canvas->FrameRect(R);
}

void TLooks::DrawToolDivider(TCanvas* Canvas, const TRect& R) {
  const int x = (R.Left + R.Right) / 2;
  DrawLine(Canvas, x, R.Top, x, R.Bottom, clBtnShadow);
}

void TLooks::DrawTreeLines(TCanvas* Canvas, int ColumnX, int X, int Top, int H, bool HasNextSibling) {
  const int mid = Top + H / 2;
  DrawLine(Canvas, ColumnX, mid, X, mid, clGray);
  // The vertical line goes through the full row to meet the next sibling's, or stops at the middle
  // to form a corner. With Top 40 and H 18 it ends at 58 or at 49.
  DrawLine(Canvas, ColumnX, Top, ColumnX, HasNextSibling ? Top + H : mid, clGray);
}

void TLooks::DrawTreeButton(TCanvas* Canvas, TPoint Centre, bool Expanded) {
  const int s = TreeButtonSize();
  const TRect box = Bounds(Centre.X - s / 2, Centre.Y - s / 2, s, s);
  Canvas->Brush()->SetColor(clWindow);
  Canvas->Pen()->SetColor(clGray);
  Canvas->Rectangle(box);
  DrawLine(Canvas, box.Left + 2, Centre.Y, box.Right - 2, Centre.Y, clBlack);
  // The horizontal stroke alone is the minus of an expanded node; this second stroke turns it into
  // a plus.
  if (!Expanded) DrawLine(Canvas, box.Left + s / 2, box.Top + 2, box.Left + s / 2, box.Bottom - 2, clBlack);
}

void TLooks::DrawMenuFrame(TCanvas* Canvas, TRect& R) {
  DrawRaisedFrame(Canvas, R, true);
  Canvas->Brush()->SetColor(clMenu);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(R);
}

void TLooks::DrawMenuSeparator(TCanvas* Canvas, const TRect& Row) {
  // The shadow and highlight rows straddle the middle: a row from 0 to 10 gets them at 4 and 5.
  const int y = (Row.Top + Row.Bottom) / 2 - 1;
  DrawLine(Canvas, Row.Left + 1, y, Row.Right - 1, y, clBtnShadow);
  DrawLine(Canvas, Row.Left + 1, y + 1, Row.Right - 1, y + 1, clBtnHighlight);
}

void TLooks::DrawMenuCheck(TCanvas* Canvas, const TRect& R, TColor Color) {
  const int x = (R.Left + R.Right) / 2 - 3;
  const int y = (R.Top + R.Bottom) / 2 - 1;
  // A tick three pixels thick: down two steps, then up four.
  for (int i = 0; i < 3; ++i) {
    DrawLine(Canvas, x, y + i, x + 2, y + 2 + i, Color);
    DrawLine(Canvas, x + 2, y + 2 + i, x + 7, y - 3 + i, Color);
  }
}

void TLooks::DrawMenuArrow(TCanvas* Canvas, const TRect& R, TColor Color) {
  const int x = (R.Left + R.Right) / 2 - 2;
  const int cy = (R.Top + R.Bottom) / 2;
  // The columns span 7, 5, 3 and 1 pixels from left to right, forming a triangle that points
  // right.
  for (int i = 0; i < 4; ++i) DrawLine(Canvas, x + i, cy - 3 + i, x + i, cy + 4 - i, Color);
}

void TLooks::DrawFocusRect(TCanvas* Canvas, const TRect& R) {
  Canvas->Pen()->SetStyle(psDot);
  Canvas->Pen()->SetColor(clWindowText);
  // A clear brush lets Rectangle draw the outline without covering what is inside. Brush and pen
  // styles are then set to solid, not to what they were before, so a caller that needs a clear
  // brush must set it again.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Rectangle(R);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Pen()->SetStyle(psSolid);
}

// The highlight copy goes first, one pixel right and down, so the shadow copy lies over it and the
// text looks engraved. The brush style is restored, but the font colour stays at clBtnShadow.
void TLooks::DrawDisabledText(TCanvas* Canvas, const std::string& Text, TRect R, unsigned Format) {
  const TBrushStyle saved = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  TRect shifted = R;
  OffsetRect(shifted, 1, 1);
  Canvas->Font()->SetColor(clBtnHighlight);
  Canvas->DrawText(Text, shifted, Format);
  Canvas->Font()->SetColor(clBtnShadow);
  Canvas->DrawText(Text, R, Format);
  Canvas->Brush()->SetStyle(saved);
}

void TLooks::LayoutGlyph(const TRect& Client, TSize GlyphSize, TSize TextSize, TButtonLayout Layout, int Margin,
                         int Spacing, TPoint& GlyphPos, TRect& TextRect) {
  const bool hasGlyph = GlyphSize.cx > 0 && GlyphSize.cy > 0;
  const bool hasText = TextSize.cx > 0;
  // Spacing counts only between two present parts, so a glyph or a text alone is centred exactly.
  const int gap = hasGlyph && hasText ? Spacing : 0;
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  const int w = Client.Width(), h = Client.Height();
  if (horizontal) {
    const int total = GlyphSize.cx + gap + TextSize.cx;
    // A negative Margin centres glyph and text as one group. In a 100 by 30 area with a 16 by 16
    // glyph on the left, text of 40 by 13 and spacing 4, total is 60 and start 20, so the glyph
    // lies at 20,7 and the text at 40,8.
    int start = Margin < 0 ? (w - total) / 2 : Margin;
    // A margin is measured from the edge the glyph sits on. With the same sizes and Margin 8,
    // start is 32, the text begins there and the glyph at 76 ends at 92, eight pixels from the
    // right edge.
    if (Layout == blGlyphRight && Margin >= 0) start = w - Margin - total;
    const int glyphX = Layout == blGlyphLeft ? start : start + TextSize.cx + gap;
    const int textX = Layout == blGlyphLeft ? start + GlyphSize.cx + gap : start;
    GlyphPos = Point(Client.Left + glyphX, Client.Top + (h - GlyphSize.cy) / 2);
    TextRect = Bounds(Client.Left + textX, Client.Top + (h - TextSize.cy) / 2, TextSize.cx, TextSize.cy);
  } else {
    const int total = GlyphSize.cy + gap + TextSize.cy;
    // The same scheme turned upright: in a height of 60, a 16-pixel glyph, gap 4 and 13-pixel text
    // total 33 and start at 13. With blGlyphBottom the text lies at 13 and the glyph at 30.
    int start = Margin < 0 ? (h - total) / 2 : Margin;
    if (Layout == blGlyphBottom && Margin >= 0) start = h - Margin - total;
    const int glyphY = Layout == blGlyphTop ? start : start + TextSize.cy + gap;
    const int textY = Layout == blGlyphTop ? start + GlyphSize.cy + gap : start;
    GlyphPos = Point(Client.Left + (w - GlyphSize.cx) / 2, Client.Top + glyphY);
    TextRect = Bounds(Client.Left + (w - TextSize.cx) / 2, Client.Top + textY, TextSize.cx, TextSize.cy);
  }
}

unsigned TLooks::AlignmentFlags(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    case taLeftJustify: break;
  }
  // Placed after the switch so that a value outside the listed cases also gets left alignment.
  return DT_LEFT;
}
