// TCustomPanel, TPanel, TCustomGroupBox, TGroupBox: edges, client areas, painting.
#include "platform/controls/Panel.h"

#include <algorithm>

#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontMetrics.h"
#include "platform/graphics/TextLayout.h"

// Paints two kinds of container and works out the area left for their children. In each class
// Paint and AdjustClientRect must agree: what one draws along the edges, the other has to
// subtract, or children would cover the frame. Panel setters that change an edge go through
// EdgesChanged, which realigns the children and repaints; those that affect just the look only
// repaint. Both Paint methods work from the outside in, with the caption last, on top of the face.
KV_IMPLEMENT_CLASS(TCustomPanel) {}

// Setting one of these by name runs the normal setter, so a BevelWidth of 0 still ends up as 1.
KV_IMPLEMENT_CLASS(TPanel) {
  kv_forms::PublishWinControl(b);
  b.Prop("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment);
  b.Prop("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner);
  b.Prop("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter);
  b.Prop("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth);
  b.Prop("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle);
  b.Prop("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("ParentBackground", &TCustomPanel::ParentBackground, &TCustomPanel::SetParentBackground);
  b.Prop("OnResize", &TControl::OnResize, &TControl::SetOnResize);
}

KV_IMPLEMENT_CLASS(TCustomGroupBox) {}

KV_IMPLEMENT_CLASS(TGroupBox) {
  kv_forms::PublishWinControl(b);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
}

// --- TCustomPanel -------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls + csOpaque);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

// Must add up to what Paint takes off its rectangle. With bsSingle, BorderWidth 2 and both bevels
// at width 3, this is 2 + 1 + 3 + 3 = 9; with the defaults it is 1, the outer bevel.
int TCustomPanel::EdgeWidth() const {
  int w = FBorderWidth;
  if (FBorderStyle == bsSingle) ++w;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

void TCustomPanel::EdgesChanged() {
  // The edges decide the area children are aligned in, so they have to be placed again, not just
  // repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The caption moves but the children's area stays the same, so no realign is needed.
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  EdgesChanged();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  EdgesChanged();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // Clamped before the comparison, so passing 0 or -5 while the width is 1 counts as no change.
  Value = std::max(Value, 1);
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  EdgesChanged();
}

void TCustomPanel::SetBorderWidth(int Value) {
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  EdgesChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  EdgesChanged();
}

void TCustomPanel::SetParentBackground(bool Value) {
  if (FParentBackground == Value) return;
  FParentBackground = Value;
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const int w = EdgeWidth();
  // The base class adjusts Rect first; the panel's edges come off what it leaves.
  InflateRect(Rect, -w, -w);
}

void TCustomPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (FBorderStyle == bsSingle) {
    // FrameRect draws with the brush, not the pen, so the frame's colour is set there.
    canvas->Brush()->SetColor(clWindowFrame);
    canvas->FrameRect(r);
    InflateRect(r, -1, -1);
  }
  // DrawBevelCut shrinks r by the bevel's width, so each step starts where the previous one ended:
  // frame, outer bevel, border, inner bevel, face.
  if (FBevelOuter != bvNone) TLooks::DrawBevelCut(canvas, r, FBevelOuter, FBevelWidth);
  InflateRect(r, -FBorderWidth, -FBorderWidth);
  if (FBevelInner != bvNone) TLooks::DrawBevelCut(canvas, r, FBevelInner, FBevelWidth);
  if (!FParentBackground) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }
  const std::string caption = Caption();
  if (caption.empty()) return;
  canvas->SetFont(Font());
  // A clear brush keeps the text from painting a box over the face. The solid style is put back at
  // the end; the return for an empty caption comes before this change and has nothing to restore.
  canvas->Brush()->SetStyle(bsClear);
  // DT_VCENTER works only together with DT_SINGLELINE. There is no DT_NOPREFIX, so an '&' in the
  // caption marks its access key.
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | TLooks::AlignmentFlags(FAlignment);
  if (Enabled())
    canvas->DrawText(caption, r, flags);
  else
    TLooks::DrawDisabledText(canvas, caption, r, flags);
  canvas->Brush()->SetStyle(bsSolid);
}

// --- TCustomGroupBox --------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  const int lineHeight = FontMetrics().LineHeight(*Font());
  // The whole caption line comes off the top, then two pixels on each side for the frame. With a
  // line height of 13, (0, 0, 185, 105) becomes (2, 15, 183, 103).
  Rect.Top += lineHeight;
  InflateRect(Rect, -2, -2);
}

void TCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(client);
  canvas->SetFont(Font());
  const int lineHeight = canvas->TextHeight("0");
  // The frame runs through the middle of the caption line.
  TRect frame = Rect(client.Left, client.Top + lineHeight / 2, client.Right, client.Bottom);
  // Each call draws one pixel and shrinks frame by one. Swapping the colours the second time makes
  // the two lines look like an etched groove.
  TLooks::DrawEdge3D(canvas, frame, clBtnShadow, clBtnHighlight);
  TLooks::DrawEdge3D(canvas, frame, clBtnHighlight, clBtnShadow);
  const std::string caption = Caption();
  if (caption.empty()) return;
  // Starts with no width; DT_CALCRECT then stretches it to the caption without drawing anything.
  TRect text = Rect(client.Left + 8, client.Top, client.Left + 8, client.Top + lineHeight);
  canvas->DrawText(caption, text, DT_SINGLELINE | DT_CALCRECT);
  canvas->Brush()->SetColor(Color());
  // Wipes the piece of frame behind the caption, so it must come after the frame and before the
  // text.
  canvas->FillRect(text);
  canvas->Brush()->SetStyle(bsClear);
  if (Enabled())
    canvas->DrawText(caption, text, DT_SINGLELINE);
  else
    TLooks::DrawDisabledText(canvas, caption, text, DT_SINGLELINE);
  canvas->Brush()->SetStyle(bsSolid);
}
