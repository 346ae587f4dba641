// The list frame's record commands, their enabling, double-click, copying a
// cell and bringing the frame to the front (see Base_ListFrame.h).
#include "host/kvlib/VariantList.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/actions/Action.h"
#include "platform/actions/Menus.h"
#include "platform/data/DataSet.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/grid/DBGridEh.h"
#include "platform/win/Clipboard.h"

bool TBaseListFrame::HasRecords() const {
  const TDataSet* D = dsData->DataSet();
  return D != nullptr && D->Active() && !D->IsEmpty();
}

// Single-select takes the current record's key. Multi-select takes the first selected key, and
// with none selected uses the current record only if FallBackToCurrent is set. A null key ends the
// command before the handler is called.
void TBaseListFrame::RunNodeCommand(const TEditNodeEvent& Event, bool FallBackToCurrent, bool Reload) {
  if (!Event) return;
  Variant key = Null();
  if (!MultiSelect())
    key = GetKeyValue();
  else if (SelectedKeys->Count() > 0)
    key = SelectedKeys->Get(0);
  else if (FallBackToCurrent)
    key = GetKeyValue();
  if (key.IsNull()) return;
  // The handler's result decides: false skips the refresh even for commands that ask for one.
  if (Event(key) && Reload) RefreshNode(key);
}

void TBaseListFrame::acAddExecute(TObject*) {
  if (!FOnAddNode) return;
  // There is no record to name yet, so the handler starts from a null key; RunNodeCommand could
  // not serve here, since it stops on null.
  Variant key = Null();
  if (FOnAddNode(key)) RefreshNode(key);
}

void TBaseListFrame::acOpenExecute(TObject*) { RunNodeCommand(FOnOpenNode, true, false); }

void TBaseListFrame::acEditExecute(TObject*) { RunNodeCommand(FOnEditNode, true, true); }

// No fallback: in multi-select with nothing selected, this does nothing rather than act on the
// record the cursor happens to be on. Undo, verify and unverify follow the same rule, while open
// and edit fall back.
void TBaseListFrame::acDelExecute(TObject*) { RunNodeCommand(FOnDelNode, false, true); }

void TBaseListFrame::acUndoExecute(TObject*) { RunNodeCommand(FOnUndoNode, false, true); }

void TBaseListFrame::acVerifyExecute(TObject*) { RunNodeCommand(FOnVerifyNode, false, true); }

void TBaseListFrame::acUnVerifyExecute(TObject*) { RunNodeCommand(FOnUnVerifyNode, false, true); }

void TBaseListFrame::acRefreshExecute(TObject*) { RefreshList(); }

void TBaseListFrame::acCloseExecute(TObject*) {
  if (TCustomForm* form = GetParentForm(this)) form->Close();
}

void TBaseListFrame::acSelectUpdate(TObject* Sender) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (action == nullptr) return;
  // In multi-select a current record is not enough; at least one key must be selected.
  action->SetEnabled(HasRecords() && action->OnExecute().Assigned() &&
                     (!MultiSelect() || SelectedKeys->Count() > 0));
}


// --- the grid ------------------------------------------------------------------------------------

void TBaseListFrame::RunMenuDefault(TMenuItem* Item, TAction* Fallback) {
  // The item's action goes first, then its own click handler; Fallback runs only when the item has
  // neither.
  if (TBasicAction* action = Item->Action())
    action->Execute();
  else if (Item->OnClick())
    Item->OnClick()(Item);
  else
    Fallback->Execute();
}

void TBaseListFrame::GridListDblClick(TObject*) {
  // The event brings no coordinates, so the cell is worked out from the mouse position on the
  // screen.
  const TPoint pos = DBGridEh1->ScreenToClient(Mouse()->CursorPos());
  const TGridCoord cell = DBGridEh1->MouseCoord(pos.X, pos.Y);
  // With titles shown, row 0 is the title row and data starts at 1, so a double-click on a title
  // runs no command.
  const int firstDataRow = DBGridEh1->Options().Contains(dgTitles) ? 1 : 0;
  if (cell.X < 0 || cell.Y < firstDataRow) return;
  if (NacEdit->Default()) RunMenuDefault(NacEdit, acEdit);
  if (NacOpen->Default()) RunMenuDefault(NacOpen, acOpen);
}

void TBaseListFrame::DBGridEh1KeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != 'C' || !Shift.Contains(ssCtrl)) return;
  TField* field = DBGridEh1->SelectedField();
  if (field == nullptr) return;
  // Copies the text as the column shows it, such as a pick list caption, not the field's raw
  // value.
  if (TColumnEh* column = FindColumn(field->FieldName(), false)) SetClipboardText(column->DisplayText());
}

// --- the frame on its form -----------------------------------------------------------------------

void TBaseListFrame::SetZOrder(bool TopMost) {
  inherited::SetZOrder(TopMost);
  if (!TopMost) return;
  TCustomForm* form = GetParentForm(this);
  if (form == nullptr) return;
  if (CanFocus()) SetFocus();
  // Lists already at index 0 stay put. Others move to the front in turn, so of several moved lists
  // the last one ends up first.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (form->IndexOfActionList(list) >= 1) form->MoveActionList(list, 0);
}
