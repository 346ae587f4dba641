// TComboListWindow: the drop-down list part of a combo box (see ComboListWindow.h).
#include "platform/controls/ComboListWindow.h"

#include "platform/controls/ComboBox.h"

// Paints the box's rows in a popup window and hands the keys and the closing it meets back to the
// box.
KV_IMPLEMENT_CLASS(TComboListWindow) {}

TComboListWindow::TComboListWindow(TCustomComboBox* Combo) : TPopupWindow(nullptr), FCombo(Combo) {
  SetPopupOwner(Combo);
}

void TComboListWindow::CreateParams(TCreateParams& Params) {
  TPopupWindow::CreateParams(Params);
  Params.WinClassName = "ComboLBox";
  CreateSubClass(Params, "COMBOLBOX");
}

void TComboListWindow::Paint() { FCombo->PaintList(Canvas(), ClientRect()); }

void TComboListWindow::CloseUp() {
  // While FClosingList is set, or once the box is no longer dropped, nothing is passed on, so a
  // close already under way does not start another.
  if (!FCombo->FClosingList && FCombo->DroppedDown()) FCombo->SetDroppedDown(false);
}

void TComboListWindow::WndProc(TMessage& Message) {
  if (Message.Msg >= CN_BASE + WM_KEYFIRST && Message.Msg <= CN_BASE + WM_KEYLAST) {
    Message.Result = FCombo->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  TPopupWindow::WndProc(Message);
}
