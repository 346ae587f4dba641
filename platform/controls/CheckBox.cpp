// TCustomCheckBox and TCheckBox: states, clicks and painting.
#include "platform/controls/CheckBox.h"

#include "platform/controls/Looks.h"
#include "platform/forms/PublishGroups.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"

// Keeps a three-way check state and paints it as a box beside its caption. User clicks arrive
// through UserClick and Toggle, program changes through SetState or SetChecked, and window
// messages through BM_SETCHECK; all of them end in SetState, the one place that stores the state,
// repaints and raises Click. Painting only reads the state, so a change shows at the next repaint.
KV_IMPLEMENT_CLASS(TCustomCheckBox) {}

KV_IMPLEMENT_CLASS(TCheckBox) {
  kv_forms::PublishPlacement(b);
  kv_forms::PublishFont(b);
  kv_forms::PublishColor(b);
  kv_forms::PublishMouseEvents(b, false);
  kv_forms::PublishFocus(b);
  b.Prop("Action", &TControl::Action, &TControl::SetAction);
  b.Prop("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment);
  b.Prop("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed);
  b.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  b.Prop("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked);
  b.Prop("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState);
}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 97, 17);
  // The control decides what a click is: a click changes the state first.
  SetControlStyle(ControlStyle() - csClickEvents);
}

// The state is stored before Click runs, so a handler reads the new value, and a handler that sets
// that same state again returns at the first test instead of recursing.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  if (!ComponentState().Contains(csLoading)) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    // A grayed state set by the program is left for cbUnchecked even when FAllowGrayed is false.
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TCustomCheckBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case BM_GETCHECK: Message.Result = static_cast<LRESULT>(FState); return;
    case BM_SETCHECK:
      // The cast relies on TCheckBoxState being numbered like BST_UNCHECKED 0, BST_CHECKED 1 and
      // BST_INDETERMINATE 2; a larger value changes nothing.
      if (Message.WParam <= BST_INDETERMINATE) SetState(static_cast<TCheckBoxState>(Message.WParam));
      Message.Result = 0;
      return;
    default: TButtonControl::WndProc(Message);
  }
}

void TCustomCheckBox::PaintWindow(TCanvas* Surface) {
  const TRect client = ClientRect();
  Surface->Brush()->SetColor(Color());
  Surface->Brush()->SetStyle(bsSolid);
  Surface->FillRect(client);
  const TRect box = TLooks::CheckBoxRect(client, FAlignment);
  TLooks::DrawCheckBox(Surface, box, FState, Enabled());
  TRect text = client;
  if (FAlignment == taLeftJustify)
    text.Right = box.Left - TLooks::CheckBoxSpacing();
  else
    text.Left = box.Right + TLooks::CheckBoxSpacing();
  const std::string caption = Caption();
  // Without a caption the focus rectangle is skipped too, since it is drawn around the text.
  if (caption.empty()) return;
  Surface->SetFont(Font());
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  Surface->Brush()->SetStyle(bsClear);
  if (Enabled())
    Surface->DrawText(caption, text, flags);
  else
    TLooks::DrawDisabledText(Surface, caption, text, flags);
  Surface->Brush()->SetStyle(bsSolid);
  if (Focused()) {
    TRect focus = text;
    // DT_CALCRECT measures without drawing, so the focus frame fits the caption, not the whole
    // text area.
    Surface->DrawText(caption, focus, flags | DT_CALCRECT);
    InflateRect(focus, 1, 1);
    TLooks::DrawFocusRect(Surface, focus);
  }
}
