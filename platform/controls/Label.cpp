// TCustomLabel and TLabel: sizing to the text and painting it.
#include "platform/controls/Label.h"

#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

// Sizes a text label to its caption and paints it. Changes to the caption, font, wrapping or
// accelerator setting lead to AdjustBounds, which measures the text when AutoSize is on, while
// alignment and layout only need a repaint. Measuring and painting both build on DrawTextFlags, so
// they agree on line breaks and ampersands. While a description is loading, sizing is held back
// until Loaded runs it.
KV_IMPLEMENT_CLASS(TCustomLabel) {}

KV_IMPLEMENT_CLASS(TLabel) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishColor(b);
  kv_forms::PublishMouseEvents(b);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment);
  b.Prop("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize);
  b.Prop("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  b.Prop("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout);
  b.Prop("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar);
  b.Prop("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent);
  b.Prop("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap);
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 13);
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextVerticalLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The label asks to be told when the control is freed, so the plain pointer does not dangle; the
  // former control's notification is withdrawn before the pointer moves on.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

unsigned TCustomLabel::DrawTextFlags() const {
  unsigned flags = DT_EXPANDTABS | TLooks::AlignmentFlags(FAlignment);
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  return flags;
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  std::string text = Caption();
  // A blank still has the height of a line, so an empty caption does not shrink the label to zero
  // height.
  if (text.empty()) text = " ";
  TCanvas* canvas = Canvas();
  // Measuring can happen outside Paint, so the canvas is given the label's current font first.
  canvas->SetFont(Font());
  TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
  // The wrapping width stays; a single line measures without limit.
  canvas->DrawText(text, r, DrawTextFlags() | DT_CALCRECT | (FWordWrap ? 0 : DT_SINGLELINE));
  int left = Left();
  const int width = FWordWrap ? Width() : r.Width();
  // Left moves by the change in width to hold the right edge: with Left 100 and Width 65, a new
  // width of 40 gives Left 125, and the edge stays at 165.
  if (FAlignment == taRightJustify && !FWordWrap) left += Width() - width;
  SetBounds(left, Top(), width, r.Height());
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  AdjustBounds();
  TGraphicControl::TextChanged();
}

void TCustomLabel::WndProc(TMessage& Message) {
  // The inherited handling runs first, so the base class has dealt with the font change before the
  // text is measured.
  TGraphicControl::WndProc(Message);
  if (Message.Msg == CM_FONTCHANGED) AdjustBounds();
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
  }
  const std::string text = Caption();
  if (text.empty()) return;
  // A clear brush keeps the text from painting a background box over the parent.
  canvas->Brush()->SetStyle(bsClear);
  unsigned flags = DrawTextFlags();
  TRect r = client;
  if (FLayout != tlTop) {
    TRect extent = r;
    canvas->DrawText(text, extent, flags | DT_CALCRECT);
    // With a label 40 high and text 13 high, room is 27: tlBottom moves the text down 27 pixels,
    // the centred layout 13. Text taller than the label makes room negative and moves it up.
    const int room = client.Height() - extent.Height();
    OffsetRect(r, 0, FLayout == tlBottom ? room : room / 2);
  }
  if (Enabled())
    canvas->DrawText(text, r, flags);
  else
    TLooks::DrawDisabledText(canvas, text, r, flags);
  canvas->Brush()->SetStyle(bsSolid);
}
