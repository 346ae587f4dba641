// Multi-select and verification of the list frame (see Base_ListFrame.h):
// the selection column and its hooks, the mouse rules, range and select-all
// walks that leave the grid's cursor where it is, pruning after a reload,
// and the verification columns and commands.
#include <vector>

#include "host/kvlib/VariantList.h"
#include "module/listframe/Base_ListFrame.h"
#include "module/shell/kvPubUtils.h"
#include "platform/actions/Action.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ADODataSet.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

bool TBaseListFrame::IsColumn(const TColumnEh* Column, const char* FieldName) {
  return Column != nullptr && SameText(Column->FieldName(), FieldName);
}

// Where a new column goes to stand right behind FieldName: with that column at index 0 the answer
// is 1, and without it 0, the far left.
int TBaseListFrame::PositionAfter(const char* FieldName) {
  const TColumnEh* column = FindColumn(FieldName, false);
  return column != nullptr ? column->Index() + 1 : 0;
}

// Without a handler every key may be selected; the handler can only veto, as allowed starts as
// true.
bool TBaseListFrame::CanSelect(const Variant& Key) {
  bool allowed = true;
  if (FOnCanSelect) FOnCanSelect(Key, allowed);
  return allowed;
}

// Remove answers with a negative index when the key was not in the list, and only then is it
// added; one call thus flips the key either way.
void TBaseListFrame::ToggleKey(const Variant& Key) {
  if (SelectedKeys->Remove(Key) < 0) SelectedKeys->Add(Key);
}

// Keeps the keys unique. A duplicate would survive ToggleKey, which takes out a single entry, and
// the record would stay selected.
void TBaseListFrame::AddKey(const Variant& Key) {
  if (SelectedKeys->IndexOf(Key) < 0) SelectedKeys->Add(Key);
}

// --- switching multi-select -----------------------------------------------------------------------

void TBaseListFrame::WriteMultiSelect(bool Value) {
  // SelectedKeys is created when multi-select goes on and released when it goes off, so code here
  // checks MultiSelect() before touching it.
  if (Value == MultiSelect()) return;
  AnchorRecNo = -1;
  const TDBGridEhClickEvent titleClick = TDBGridEhClickEvent::Bind<&TBaseListFrame::GridTitleClick>(this);
  const TMouseEvent mouseDown = TMouseEvent::Bind<&TBaseListFrame::GridMouseDown>(this);
  if (Value) {
    SelectedKeys = std::make_unique<TVariantList>();
    TColumnEh* column = FindColumn(SelectField, true);
    // With the serial column at index 0 the string ends in "Index=1"; without that column it ends
    // in "Index=0".
    ApplyColumnConfig(column, "Width=30;Title=选择;Checkbox=true;Index=" + std::to_string(PositionAfter(SerialField)));
    column->SetOnGetCellParams(TGetColCellParamsEventEh::Bind<&TBaseListFrame::SelectColumnGetCellParams>(this));
    DBGridEh1->SetOnTitleClick(titleClick);
    DBGridEh1->SetOnMouseDown(mouseDown);
    DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() + 1);
    const Variant key = GetKeyValue();
    // The current record starts out selected, so commands working on the selection have a target
    // at once.
    if (!key.IsNull()) SelectedKeys->Add(key);
  } else {
    SelectedKeys.reset();
    // A descendant may have put handlers of its own there meanwhile.
    if (DBGridEh1->OnTitleClick() == titleClick) DBGridEh1->SetOnTitleClick(nullptr);
    if (DBGridEh1->OnMouseDown() == mouseDown) DBGridEh1->SetOnMouseDown(nullptr);
    if (TColumnEh* column = FindColumn(SelectField, false)) column->Free();
    if (DBGridEh1->FrozenCols() > 0) DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() - 1);
  }
  DBGridEh1->Invalidate();
}

void TBaseListFrame::SelectColumnGetCellParams(TObject*, bool, TColCellParamsEh* Params) {
  if (!MultiSelect() || Params == nullptr) return;
  // The cheap tests come first: with nothing selected or no records, no key is read for the cell.
  const bool selected = SelectedKeys->Count() > 0 && HasRecords() && SelectedKeys->Contains(GetKeyValue());
  Params->SetCheckboxState(selected ? cbChecked : cbUnchecked);
}

// --- the mouse ---------------------------------------------------------------------------------------

void TBaseListFrame::GridMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!HasRecords() || !MultiSelect()) return;
  const TGridCoord cell = DBGridEh1->MouseCoord(X, Y);
  // Grid columns count the indicator, Columns() does not: with an indicator, X of 1 is column 0,
  // and X of 0 becomes -1 and is turned away below.
  const int c = cell.X - (DBGridEh1->Options().Contains(dgIndicator) ? 1 : 0);
  const int firstDataRow = DBGridEh1->Options().Contains(dgTitles) ? 1 : 0;
  if (c < 0 || c >= DBGridEh1->Columns()->Count() || cell.Y < firstDataRow) return;
  const bool onSelectColumn = IsColumn(DBGridEh1->Columns()->Items(c), SelectField);
  // The grid made the clicked record current before it reported the press.
  const int R = dsData->DataSet()->RecNo();

  // The selection column toggles on whichever button is pressed. Elsewhere the comparison is
  // exact, so Ctrl+Shift+left does not match and falls to the range branch.
  if (onSelectColumn || (Button == mbLeft && Shift == TShiftState{ssCtrl, ssLeft})) {
    // A tick in the selection column leaves the anchor alone, so a later Shift click still counts
    // from the earlier record.
    if (!onSelectColumn) AnchorRecNo = R;
    const Variant key = GetKeyValue();
    if (!key.IsNull() && CanSelect(key)) ToggleKey(key);
  } else if (Button == mbLeft && Shift.Contains(ssShift)) {
    if (AnchorRecNo < 0) {
      AnchorRecNo = R;
      return;
    }
    // The anchor itself does not move. With the anchor at 5, Shift clicking record 2 selects 2 to
    // 5, and Shift clicking 8 next selects 5 to 8, the first range being cleared.
    SelectedKeys->Clear();
    SelectRecords(std::min(AnchorRecNo, R), std::max(AnchorRecNo, R), true);
  } else if (Button != mbLeft) {
    // Other buttons keep the selection as it is, so a popup menu opened this way works on the keys
    // already chosen.
    AnchorRecNo = -1;
    return;
  } else {
    AnchorRecNo = R;
    const Variant key = GetKeyValue();
    // A record that may not be selected leaves the previous selection untouched, because Clear
    // comes after this test.
    if (!key.IsNull() && CanSelect(key)) {
      if (FMultiSelectEx) {
        ToggleKey(key);
      } else {
        SelectedKeys->Clear();
        SelectedKeys->Add(key);
      }
    }
  }
  DBGridEh1->Invalidate();
}

void TBaseListFrame::GridTitleClick(TColumnEh* Column) {
  if (!MultiSelect() || !IsColumn(Column, SelectField)) return;
  AnchorRecNo = -1;
  // The title works as a switch: any selection at all is cleared, and only an empty one becomes
  // select-all. A Last of -1 means up to the end, and the order does not matter then.
  if (SelectedKeys->Count() > 0)
    SelectedKeys->Clear();
  else if (HasRecords())
    SelectRecords(1, -1, false);
  DBGridEh1->Invalidate();
}

// Adds the keys of records First to Last, counted from 1, that CanSelect allows. Existing keys
// stay, so a caller wanting only the range clears the list first.
void TBaseListFrame::SelectRecords(int First, int Last, bool Sorted) {
  TDataSet* D = dsData->DataSet();
  auto* ado = dynamic_cast<TCustomADODataSet*>(D);
  if (ado != nullptr && ado->Recordset()) {
    const TRecordsetPtr& source = ado->Recordset();
    const TRecordsetPtr clone = source->Clone(true);
    // An ADO clone does not take over the source's filter or sort. Without the filter, hidden
    // records would be selected; without the sort, positions First to Last would mean other
    // records than the grid shows.
    clone->SetFilter(source->Filter());
    if (Sorted) clone->SetSort(source->Sort());
    // Also covers an empty recordset: First is at least 1 and the count is 0, so no position is
    // set where there is no record.
    if (First > clone->RecordCount()) return;
    clone->SetAbsolutePosition(First);
    for (; !clone->Eof() && (Last < 0 || clone->AbsolutePosition() <= Last); clone->MoveNext()) {
      const Variant key = ReadKeyValue(clone.get());
      if (CanSelect(key)) AddKey(key);
    }
    return;
  }
  // Without an ADO recordset there is no clone, so the dataset itself walks, with its controls
  // disabled and a bookmark to come back to.
  const TBookmark mark = D->GetBookmark();
  D->DisableControls();
  TScopeGuard restore([D, &mark]() noexcept {
    try {
      if (D->BookmarkValid(mark)) D->GotoBookmark(mark);
    } catch (const std::exception&) {
      // A record the handler took away: the cursor stays where the walk left it.
    }
    // Comes after the bookmark jump, so the controls wake up with the cursor already back, and it
    // runs even when the jump throws.
    D->EnableControls();
  });
  D->SetRecNo(First);
  for (; !D->Eof() && (Last < 0 || D->RecNo() <= Last); D->Next()) {
    const Variant key = ReadKeyValue(D);
    if (CanSelect(key)) AddKey(key);
  }
}

// --- after a reload ----------------------------------------------------------------------------------

void TBaseListFrame::PruneSelection() {
  if (!MultiSelect()) return;
  TDataSet* D = dsData->DataSet();
  if (D == nullptr || !D->Active() || FLookField.empty()) {
    SelectedKeys->Clear();
    return;
  }
  // Locate moves the dataset's cursor for each key; with controls disabled the grid does not
  // follow.
  D->DisableControls();
  TScopeGuard enable([D]() noexcept { D->EnableControls(); });
  const int n = SelectedKeys->Count();
  std::vector<bool> keep(static_cast<std::size_t>(n));
  bool dropped = false;
  for (int i = n - 1; i >= 0; --i) {
    const Variant key = SelectedKeys->Get(i);
    // CanSelect is asked only after Locate has found the record, so a handler that looks at the
    // dataset sees the record the key belongs to.
    const bool kept = D->Locate(FLookField, key, TLocateOptions{loCaseInsensitive}) && CanSelect(key);
    keep[static_cast<std::size_t>(i)] = kept;
    dropped = dropped || !kept;
  }
  if (!dropped) return;
  // Closed up in place rather than deleted one by one, which would move the rest of the list at every key.
  int kept = 0;
  // With four keys and the second dropped, key 2 goes to place 1 and key 3 to place 2; kept ends
  // at 3, and the loop below cuts off the leftover last entry. Order is preserved.
  for (int i = 0; i < n; ++i)
    if (keep[static_cast<std::size_t>(i)]) {
      if (kept != i) SelectedKeys->Put(kept, SelectedKeys->Get(i));
      ++kept;
    }
  while (SelectedKeys->Count() > kept) SelectedKeys->Delete(SelectedKeys->Count() - 1);
}

// --- verification -------------------------------------------------------------------------------------

void TBaseListFrame::WriteVerifyEnabled(bool Value) {
  // Verification needs at least one mode; with an empty set, a request to switch on counts as off.
  const bool effective = Value && !FVerifyModes.Empty();
  if (effective == FVerifyEnabled) return;
  FVerifyEnabled = effective;
  if (effective) {
    // The state column stands behind the selection column if there is one, else behind the serial
    // column, else first. With serial at 0 and selection at 1, n is 2.
    int n = 0;
    if (MultiSelect() && FindColumn(SelectField, false) != nullptr)
      n = PositionAfter(SelectField);
    else if (FShowSerialNO)
      n = PositionAfter(SerialField);
    TColumnEh* state = FindColumn(StateField, true);
    ApplyColumnConfig(state, "Width=30;Title=状态;align=center;Index=" + std::to_string(n));
    state->KeyList()->SetCommaText("0,1,2,3,4,5");
    // Paired with the key list by position, so code 1 shows as 复核. The two lists must keep the
    // same length and order.
    state->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
    const std::pair<const char*, const char*> users[] = {{"VC_LLR", "Width=60;Title=修改人"},
                                                         {"VC_FHR", "Width=60;Title=复核人"}};
    // These two strings carry no Index, so new columns stay where they were added. Only the state
    // column is frozen, hence the single step in FrozenCols.
    for (const auto& [field, config] : users) {
      TColumnEh* column = FindColumn(field, true);
      ApplyColumnConfig(column, config);
      FillDictionary("用户列表", column->KeyList(), column->PickList());
    }
    DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() + 1);
  } else {
    for (const char* field : {StateField, "VC_LLR", "VC_FHR"})
      if (TColumnEh* column = FindColumn(field, false)) column->Free();
    if (DBGridEh1->FrozenCols() > 0) DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() - 1);
  }
  UpdateVerifyCommands();
}

void TBaseListFrame::WriteVerifyModes(TVerifyModes Value) {
  if (!FVerifyEnabled || Value == FVerifyModes) return;
  FVerifyModes = Value;
  // An empty set switches verification off, which removes the columns and updates the commands
  // itself, so only the other case updates them here.
  if (Value.Empty())
    WriteVerifyEnabled(false);
  else
    UpdateVerifyCommands();
}

// Verify shows whenever verification is on; undo and unverify each need their own mode as well.
void TBaseListFrame::UpdateVerifyCommands() {
  acVerify->SetVisible(FVerifyEnabled);
  acUndo->SetVisible(FVerifyEnabled && FVerifyModes.Contains(vmUndo));
  acUnVerify->SetVisible(FVerifyEnabled && FVerifyModes.Contains(vmUnVerify));
}
