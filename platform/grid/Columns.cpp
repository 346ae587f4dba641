// Grid columns, their titles, the grid's column defaults and the column
// collection.
#include "platform/grid/Columns.h"

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/data/DataSet.h"
#include "platform/grid/CellParams.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/StringList.h"

// Keeps the settings of grid columns and tells the grid when they change. A plain setter ignores
// an equal value, otherwise stores it and calls Changed, which ends in ColumnsChanged for a column
// and in the grid's own Changed for a title; without a grid the notice goes nowhere. Column and
// collection point at each other: the constructor appends the column and the destructor calls
// Remove, so both links have to change together. For a cell, FillColCellParams joins the column's
// settings, the field of the grid's active dataset and the grid's draw position, and
// GetColCellParams hands such an object to the column's handler.
KV_IMPLEMENT_CLASS(TColumnDefValuesTitleEh) {
  b.Prop("TitleButton", &TColumnDefValuesTitleEh::TitleButton, &TColumnDefValuesTitleEh::SetTitleButton);
}

// Title has no setter: the object is created once with its owner, and only its own properties
// change.
KV_IMPLEMENT_CLASS(TColumnDefValuesEh) { b.Prop("Title", &TColumnDefValuesEh::Title, nullptr); }

KV_IMPLEMENT_CLASS(TColumnTitleEh) {
  b.Prop("Caption", &TColumnTitleEh::Caption, &TColumnTitleEh::SetCaption);
  b.Prop("Alignment", &TColumnTitleEh::Alignment, &TColumnTitleEh::SetAlignment);
  b.Prop("SortMarker", &TColumnTitleEh::SortMarker, &TColumnTitleEh::SetSortMarker);
  b.Prop("TitleButton", &TColumnTitleEh::TitleButton, &TColumnTitleEh::SetTitleButton);
}

KV_IMPLEMENT_CLASS(TColumnEh) {
  b.Prop("FieldName", &TColumnEh::FieldName, &TColumnEh::SetFieldName);
  b.Prop("Width", &TColumnEh::Width, &TColumnEh::SetWidth);
  b.Prop("MinWidth", &TColumnEh::MinWidth, &TColumnEh::SetMinWidth);
  b.Prop("MaxWidth", &TColumnEh::MaxWidth, &TColumnEh::SetMaxWidth);
  b.Prop("Alignment", &TColumnEh::Alignment, &TColumnEh::SetAlignment);
  b.Prop("Title", &TColumnEh::Title, &TColumnEh::SetTitle);
  b.Prop("WordWrap", &TColumnEh::WordWrap, &TColumnEh::SetWordWrap);
  b.Prop("Checkboxes", &TColumnEh::Checkboxes, &TColumnEh::SetCheckboxes);
  b.Prop("AutoFitColWidth", &TColumnEh::AutoFitColWidth, &TColumnEh::SetAutoFitColWidth);
  b.Prop("Visible", &TColumnEh::Visible, &TColumnEh::SetVisible);
  b.Prop("Index", &TColumnEh::Index, &TColumnEh::SetIndex);
  b.Prop("PickList", &TColumnEh::PickList, &TColumnEh::SetPickList);
  b.Prop("KeyList", &TColumnEh::KeyList, &TColumnEh::SetKeyList);
  b.Prop("OnGetCellParams", &TColumnEh::OnGetCellParams, &TColumnEh::SetOnGetCellParams);
}

KV_IMPLEMENT_CLASS(TDBGridColumnsEh) {}

// --- defaults ------------------------------------------------------------------

void TColumnDefValuesTitleEh::SetTitleButton(bool Value) {
  if (Value == FTitleButton) return;
  FTitleButton = Value;
  if (FGrid != nullptr) FGrid->Changed();
}

TColumnDefValuesEh::TColumnDefValuesEh(TCustomDBGridEh* Grid)
    : FTitle(std::make_unique<TColumnDefValuesTitleEh>(Grid)) {}

TColumnDefValuesEh::~TColumnDefValuesEh() = default;

// --- title -----------------------------------------------------------------------

std::string TColumnTitleEh::Caption() const {
  // Until a caption is assigned nothing is stored, so the result follows a later change of field
  // name or the opening of the dataset.
  if (FCaptionAssigned) return FCaption;
  if (TField* f = FColumn->Field()) return f->DisplayLabel();
  return FColumn->FieldName();
}

void TColumnTitleEh::SetCaption(const std::string& Value) {
  // The flag is tested as well because FCaption starts empty: a first SetCaption("") must still
  // count, after which Caption returns "" and not the field's label.
  if (FCaptionAssigned && Value == FCaption) return;
  FCaption = Value;
  FCaptionAssigned = true;
  Changed();
}

void TColumnTitleEh::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed();
}

void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value) {
  if (Value == FSortMarker) return;
  FSortMarker = Value;
  Changed();
}

bool TColumnTitleEh::TitleButton() const {
  if (FTitleButtonAssigned) return FTitleButton;
  TCustomDBGridEh* g = FColumn->Grid();
  return g != nullptr && g->ColumnDefValues()->Title()->TitleButton();
}

void TColumnTitleEh::SetTitleButton(bool Value) {
  // As with the caption, the flag makes a first SetTitleButton(false) count; it holds the title at
  // False even while the grid's default is True.
  if (FTitleButtonAssigned && Value == FTitleButton) return;
  FTitleButton = Value;
  FTitleButtonAssigned = true;
  Changed();
}

void TColumnTitleEh::RestoreTitleButton() {
  if (!FTitleButtonAssigned) return;
  // FTitleButton keeps its old value, which is not read while the flag is off.
  FTitleButtonAssigned = false;
  Changed();
}

void TColumnTitleEh::Assign(TPersistent* Source) {
  auto* t = dynamic_cast<TColumnTitleEh*>(Source);
  if (t == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (t == this) return;
  // The assigned flags travel with their values, so a copy of a title without its own caption
  // shows the label of its own column's field. FColumn is not copied, as it says where this title
  // belongs.
  FCaption = t->FCaption;
  FCaptionAssigned = t->FCaptionAssigned;
  FAlignment = t->FAlignment;
  FSortMarker = t->FSortMarker;
  FTitleButton = t->FTitleButton;
  FTitleButtonAssigned = t->FTitleButtonAssigned;
  Changed();
}

void TColumnTitleEh::Changed() {
  if (TCustomDBGridEh* g = FColumn->Grid()) g->Changed();
}

// --- column ------------------------------------------------------------------------

TColumnEh::TColumnEh(TDBGridColumnsEh* Collection)
    : FTitle(std::make_unique<TColumnTitleEh>(this)),
      FPickList(std::make_unique<TStringList>()),
      FKeyList(std::make_unique<TStringList>()) {
  // Callers can edit the lists directly through PickList() and KeyList(), without passing a
  // setter; these handlers are how the grid hears of such edits.
  FPickList->SetOnChange(TNotifyEvent::Bind<&TColumnEh::ListChanged>(this));
  FKeyList->SetOnChange(TNotifyEvent::Bind<&TColumnEh::ListChanged>(this));
  if (Collection != nullptr) {
    // Joining comes last, when the title and both lists exist, because Changed tells the grid
    // about the column at once.
    FCollection = Collection;
    Collection->FItems.push_back(this);
    Collection->Changed();
  }
}

TColumnEh::~TColumnEh() {
  if (FCollection != nullptr) FCollection->Remove(this);
}

TCustomDBGridEh* TColumnEh::Grid() const { return FCollection != nullptr ? FCollection->Grid() : nullptr; }

void TColumnEh::Changed() {
  if (TCustomDBGridEh* g = Grid()) g->ColumnsChanged();
}

void TColumnEh::ListChanged(TObject*) { Changed(); }

void TColumnEh::SetFieldName(const std::string& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  Changed();
}

// The field is looked up by name on each call and no pointer is kept, so a closed or exchanged
// dataset leaves nothing stale in the column.
TField* TColumnEh::Field() const {
  TCustomDBGridEh* g = Grid();
  TDataSet* ds = g != nullptr ? g->DataSet() : nullptr;
  if (ds == nullptr || !ds->Active() || FFieldName.empty()) return nullptr;
  return ds->FindField(FFieldName);
}

void TColumnEh::SetField(TField* Value) { SetFieldName(Value != nullptr ? Value->FieldName() : std::string()); }

TColumnEhType TColumnEh::GetColumnType() const {
  // The order decides: check boxes win over filled lists, and a key list without captions counts
  // for nothing, so such a column ends as ctGraphicData or ctCommon.
  if (FCheckboxes) return ctCheckboxes;
  if (FKeyList->Count() > 0 && FPickList->Count() > 0) return ctKeyPickList;
  if (FPickList->Count() > 0) return ctPickList;
  TField* f = Field();
  if (f != nullptr && f->DataType() == ftGraphic) return ctGraphicData;
  return ctCommon;
}

std::string TColumnEh::DisplayText() const {
  TField* f = Field();
  if (f == nullptr) return std::string();
  if (FKeyList->Count() > 0 && FPickList->Count() > 0) {
    // Codes compare as written: "1" and "01" are different codes.
    const std::string code = f->AsString();
    // Only positions present in both lists count: with 3 keys and 2 captions, a code equal to the
    // third key yields "". Of duplicate keys the first wins.
    const int n = std::min(FKeyList->Count(), FPickList->Count());
    for (int i = 0; i < n; ++i)
      if (FKeyList->Get(i) == code) return FPickList->Get(i);
    return std::string();
  }
  return f->DisplayText();
}

void TColumnEh::SetWidth(int Value) {
  // Clamping comes before the comparison, so -5 on a column of width 0 is no change and causes no
  // repaint.
  Value = std::max(Value, 0);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

// Only the limit is stored; FWidth stays as it is even when it lies below the new minimum.
void TColumnEh::SetMinWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  Changed();
}

void TColumnEh::SetMaxWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  Changed();
}

void TColumnEh::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed();
}

void TColumnEh::SetTitle(TColumnTitleEh* Value) {
  if (Value != nullptr) FTitle->Assign(Value);
}

void TColumnEh::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Changed();
}

void TColumnEh::SetCheckboxes(bool Value) {
  if (Value == FCheckboxes) return;
  FCheckboxes = Value;
  Changed();
}

void TColumnEh::SetAutoFitColWidth(bool Value) {
  if (Value == FAutoFitColWidth) return;
  FAutoFitColWidth = Value;
  Changed();
}

void TColumnEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

int TColumnEh::Index() const { return FCollection != nullptr ? FCollection->IndexOf(this) : -1; }

void TColumnEh::SetIndex(int Value) {
  if (FCollection == nullptr) return;
  const int cur = Index();
  // Value is the final position, so Count itself is refused: with 3 columns only 0 to 2 pass.
  if (Value < 0 || Value >= FCollection->Count())
    throw EListError("List index out of bounds (" + std::to_string(Value) + ")");
  if (Value != cur) FCollection->Move(cur, Value);
}

TStrings* TColumnEh::PickList() const { return FPickList.get(); }

void TColumnEh::SetPickList(TStrings* Value) {
  // Assigning the list to itself is skipped. Changed is not called here, as the notice comes from
  // the list's OnChange.
  if (Value != nullptr && Value != FPickList.get()) FPickList->Assign(Value);
}

TStrings* TColumnEh::KeyList() const { return FKeyList.get(); }

void TColumnEh::SetKeyList(TStrings* Value) {
  if (Value != nullptr && Value != FKeyList.get()) FKeyList->Assign(Value);
}

namespace {

// Check state from a field: the first key is "checked", the second
// "unchecked", anything else greyed; without keys the value read as a Boolean.
TCheckBoxState FieldCheckState(const TField& f, const TStrings& keys) {
  // Null is settled before the keys are compared, so it stays unchecked even if a key is an empty
  // text.
  if (f.IsNull()) return cbUnchecked;
  if (keys.Count() > 0) {
    const std::string text = f.AsString();
    if (text == keys.Get(0)) return cbChecked;
    // With a single key there is no Get(1) to read, and every other value is unchecked. Keys Y and
    // N make "X" greyed, while Y alone makes "X" unchecked.
    if (keys.Count() == 1 || text == keys.Get(1)) return cbUnchecked;
    return cbGrayed;
  }
  // A value that cannot be read as a Boolean becomes a greyed box, so the exception does not reach
  // the code filling the cell.
  try {
    return f.AsBoolean() ? cbChecked : cbUnchecked;
  } catch (const Exception&) {
    return cbGrayed;
  }
}

}  // namespace

void TColumnEh::FillColCellParams(TColCellParamsEh* Params) const {
  if (Params == nullptr) return;
  TCustomDBGridEh* g = Grid();
  TField* f = Field();
  Params->SetText(DisplayText());
  Params->SetAlignment(FAlignment);
  Params->SetCheckboxState(FCheckboxes && f != nullptr ? FieldCheckState(*f, *FKeyList) : cbUnchecked);
  Params->SetReadOnly(f == nullptr || f->ReadOnly() || (g != nullptr && g->ReadOnly()));
  Params->SetCol(Index());
  // Without a grid, the background, font, row, record number and state keep what Params held
  // before, which matters when one object is reused.
  if (g != nullptr) {
    Params->SetBackground(g->Color());
    Params->SetFont(g->Font());
    // A draw row of 0 or more means a row is being painted; its position then takes precedence
    // over the current record's.
    if (g->FDrawRow >= 0) {
      Params->SetRow(g->FDrawRow);
      Params->SetRecNo(g->FDrawRecNo);
      Params->SetState(g->FDrawState);
    } else {
      const int recNo = g->CurrentRecNo();
      const int top = g->TopRecNo();
      // With top record 5 and 10 visible rows, records 5 to 14 are on screen. Record 7 gives row
      // 2, or 3 when a title row comes first; record 15 gives -1.
      const bool onScreen = recNo > 0 && recNo >= top && recNo < top + g->VisibleRowCount();
      Params->SetRow(onScreen ? recNo - top + ((g->Options().Contains(dgTitles)) ? 1 : 0) : -1);
      Params->SetRecNo(recNo > 0 ? recNo : 0);
      Params->SetState({});
    }
  }
}

void TColumnEh::GetColCellParams(bool EditMode, TColCellParamsEh* Params) {
  if (FOnGetCellParams && Params != nullptr) FOnGetCellParams(this, EditMode, Params);
}

// --- collection ---------------------------------------------------------------------

TDBGridColumnsEh::~TDBGridColumnsEh() {
  // The list is emptied and each link cleared before the delete, so the column destructors skip
  // Remove and the grid gets no notices while the collection goes away.
  std::vector<TColumnEh*> items = std::move(FItems);
  FItems.clear();
  for (TColumnEh* c : items) {
    c->FCollection = nullptr;
    delete c;
  }
}

TColumnEh* TDBGridColumnsEh::Add() { return new TColumnEh(this); }

TColumnEh* TDBGridColumnsEh::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[std::size_t(Index)];
}

int TDBGridColumnsEh::IndexOf(const TColumnEh* Column) const {
  auto it = std::find(FItems.begin(), FItems.end(), Column);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Items throws on a bad index before anything is freed; the column's destructor then takes it out
// of FItems through Remove.
void TDBGridColumnsEh::Delete(int Index) { delete Items(Index); }

// Each deleted column removes itself from FItems, which is what ends the loop; the grid is told
// about each one.
void TDBGridColumnsEh::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

std::vector<TColumnEh*> TDBGridColumnsEh::VisibleColumns() const {
  std::vector<TColumnEh*> v;
  for (TColumnEh* c : FItems)
    if (c->Visible()) v.push_back(c);
  return v;
}

void TDBGridColumnsEh::Changed() {
  if (FGrid != nullptr) FGrid->ColumnsChanged();
}

void TDBGridColumnsEh::Move(int CurIndex, int NewIndex) {
  TColumnEh* c = FItems[std::size_t(CurIndex)];
  // NewIndex counts positions after the erase, so it is where the column ends up: moving A from 0
  // to 2 in A B C D gives B C D, then B C A D.
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, c);
  if (FGrid != nullptr) FGrid->ColumnMoved(CurIndex, NewIndex);
  Changed();
}

void TDBGridColumnsEh::Remove(TColumnEh* Column) {
  const int i = IndexOf(Column);
  if (i < 0) return;
  // The grid is told while the column is still in the list, so index i still refers to it during
  // the call; Changed follows once it is gone.
  if (FGrid != nullptr) FGrid->ColumnRemoved(i);
  FItems.erase(FItems.begin() + i);
  Column->FCollection = nullptr;
  Changed();
}
