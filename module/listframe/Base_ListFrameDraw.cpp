// How the list frame paints its grid (see Base_ListFrame.h): cell colours
// from the host's shared settings block, the frame's own painting of text
// and check-box cells, sorting by title clicks, and the serial-number column.
#include <string>

#include "module/listframe/Base_ListFrame.h"
#include "module/shell/kvPubUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Looks.h"
#include "platform/data/ADODataSet.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/CellParams.h"
#include "platform/grid/CheckBoxPainter.h"
#include "platform/grid/DBGridEh.h"
#include "platform/grid/GridLooks.h"

namespace {

// A colour the host keeps in the shared settings block; read at every use,
// so a colour the host changes shows at the next paint.
TColor SharedColor(std::size_t Offset) { return static_cast<TColor>(SharedBlockValue(Offset)); }

TCustomDBGridEh* GridOf(TObject* Sender, TDBGridEh* Fallback) {
  auto* grid = dynamic_cast<TCustomDBGridEh*>(Sender);
  return grid != nullptr ? grid : Fallback;
}

}  // namespace

// --- colours ----------------------------------------------------------------------------------------

void TBaseListFrame::DBGridEh1GetCellParams(TObject*, TColumnEh* Column, TFont* AFont, TColor& Background,
                                            TGridDrawState State) {
  TDataSet* D = dsData->DataSet();
  const bool open = D != nullptr && D->Active();
  bool highlighted = false;
  // In multi-select the selected keys decide the highlight, so the current row stays plain unless
  // its key is selected. In single-select the grid's own selected state decides.
  if (MultiSelect())
    highlighted = SelectedKeys->Count() > 0 && open && !D->IsEmpty() && SelectedKeys->Contains(GetKeyValue());
  else
    highlighted = State.Contains(gdSelected) && open && !D->IsEmpty();

  Background = SharedColor(GridRowColorOffset);
  // Highlighting wins over striping. Otherwise even record numbers get the alternate colour:
  // record 1 keeps the row colour, record 2 changes.
  if (highlighted) {
    Background = SharedColor(GridSelectColorOffset);
    if (IsColumn(Column, SerialField)) AFont->SetStyle(AFont->Style() + fsBold);
  } else if (open && D->RecNo() % 2 == 0) {
    Background = SharedColor(GridAltRowColorOffset);
  }

  // Black is set before the early return, so cells get a definite font colour even without
  // verification or an open dataset.
  AFont->SetColor(clBlack);
  if (!FVerifyEnabled || !open) return;
  if (const TField* state = D->FindField(StateField)) {
    const int code = state->AsInteger();
    // Code 1 (复核 in the state column's pick list) stays black, as does a code outside 0 to 5; 0
    // and 2 to 5 take the unverified colour.
    if (code == 0 || (code >= 2 && code <= 5)) AFont->SetColor(SharedColor(GridUnverifiedFontColorOffset));
  }
}

// --- painting ---------------------------------------------------------------------------------------

void TBaseListFrame::DBGridEh1DrawColumnCell(TObject* Sender, const TRect& Rect, int, TColumnEh* Column,
                                             TGridDrawState) {
  TCustomDBGridEh* grid = GridOf(Sender, DBGridEh1);
  if (Column == nullptr || grid == nullptr) return;
  TCanvas* canvas = grid->Canvas();
  switch (Column->GetColumnType()) {
    case ctCommon:
    case ctPickList:
    case ctKeyPickList: {
      // The parameters are filled for this cell first, then passed through the column's own hook,
      // so the text drawn below includes what the hook changed.
      Column->FillColCellParams(DrawParams.get());
      Column->GetColCellParams(false, DrawParams.get());
      std::string text = DrawParams->Text();
      // The serial column's text is the number of the record being drawn, not a field value; a
      // number of 0 or less leaves the cell blank.
      if (IsColumn(Column, SerialField)) text = grid->DrawRecNo() > 0 ? std::to_string(grid->DrawRecNo()) : "";
      canvas->FillRect(Rect);
      TRect inner = Rect;
      InflateRect(inner, -TGridLooksEh::TextInsetX(), -TGridLooksEh::TextInsetY(grid->Flat()));
      // DT_NOPREFIX keeps an "&" in the data as a character instead of turning it into an
      // underline.
      std::uint32_t format = TLooks::AlignmentFlags(Column->Alignment()) | DT_NOPREFIX;
      // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text starts at the top of
      // the cell. The "|" binds tighter than "?:", which keeps the two flags together in the
      // second branch.
      format |= Column->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
      canvas->DrawText(text, inner, format);
      return;
    }
    case ctCheckboxes: {
      canvas->FillRect(Rect);
      const TRect box = CheckBoxCellRect(Rect);
      // Drawn afresh each time, so the box shows the state of this very record.
      SetUseButtonsBitmapCache(false);
      bool allowed = true;
      // Only the selection column asks the owner. A record that may not be selected gets an
      // unchecked, disabled box, whatever the column's parameters say.
      if (MultiSelect() && FOnCanSelect && IsColumn(Column, SelectField)) FOnCanSelect(GetKeyValue(), allowed);
      if (allowed) {
        Column->FillColCellParams(DrawParams.get());
        // For the selection column this reaches SelectColumnGetCellParams, which sets the
        // check-box state from SelectedKeys.
        Column->GetColCellParams(false, DrawParams.get());
        DrawCheckBoxEh(canvas, box, DrawParams->CheckboxState(), true, grid->Flat());
      } else {
        DrawCheckBoxEh(canvas, box, cbUnchecked, false, grid->Flat());
      }
      return;
    }
    default:
      return;  // pictures stay as the grid drew them
  }
}

// --- sorting ----------------------------------------------------------------------------------------

void TBaseListFrame::WriteSortEnabled(bool Value) {
  if (Value == FSortEnabled) return;
  FSortEnabled = Value;
  DBGridEh1->ColumnDefValues()->Title()->SetTitleButton(Value);
  DBGridEh1->SetOnTitleBtnClick(Value ? TTitleEhClickEvent::Bind<&TBaseListFrame::GridTitleBtnClick>(this)
                                      : TTitleEhClickEvent());
}

void TBaseListFrame::GridTitleBtnClick(TObject* Sender, int, TColumnEh* Column) {
  TMouseCaptureScope capture(this);
  if (Column == nullptr || Column->Field() == nullptr) return;
  // Read before sorting, since a new sort order can move the cursor; Locate then returns to the
  // same record. Without a key the cursor stays where the sort left it.
  const Variant key = GetKeyValue();
  SortGridByField(GridOf(Sender, DBGridEh1), Column->FieldName());
  if (!key.IsNull()) dsData->DataSet()->Locate(FLookField, key, TLocateOptions{loCaseInsensitive});
}

void TBaseListFrame::SortGridByField(TCustomDBGridEh* Grid, const std::string& FieldName) {
  if (FieldName.empty() || Grid == nullptr) return;
  auto* D = dynamic_cast<TCustomADODataSet*>(Grid->DataSet());
  if (D == nullptr || !D->Active()) return;
  TDBGridColumnsEh* columns = Grid->Columns();
  // The last marked column decides; the field's own marker counts reversed.
  TSortMarkerEh marker = smUpEh;
  // Clicking a column marked up gives down, hence DESC. Clicking an unmarked column while another
  // is marked down also gives DESC, because the old direction carries over. With no marker at all
  // the result is ASC.
  for (int i = 0; i < columns->Count(); ++i) {
    const TColumnEh* column = columns->Items(i);
    TSortMarkerEh m = column->Title()->SortMarker();
    if (m == smNoneEh) continue;
    if (SameText(column->FieldName(), FieldName)) m = m == smUpEh ? smDownEh : smUpEh;
    marker = m;
  }
  D->SetSort(FieldName + (marker == smUpEh ? " ASC" : " DESC"));
  for (int i = 0; i < columns->Count(); ++i) {
    TColumnEh* column = columns->Items(i);
    // Leaves the sorted field as the only one with a marker, so the next click starts from a
    // single direction.
    column->Title()->SetSortMarker(SameText(column->FieldName(), FieldName) ? marker : smNoneEh);
  }
}

// --- serial numbers -----------------------------------------------------------------------------------

void TBaseListFrame::WriteShowSerialNO(bool Value) {
  if (Value == FShowSerialNO) return;
  FShowSerialNO = Value;
  // -1 stands for no anchor, so the next Shift click in multi-select sets a new one instead of
  // selecting a range.
  AnchorRecNo = -1;
  if (Value) {
    TColumnEh* column = FindColumn(SerialField, true);
    ApplyColumnConfig(column, "Width=30;Title=序号;Index=0");
    // Equal minimum and maximum pin the column at the width of 30 set by the configuration string.
    column->SetMinWidth(30);
    column->SetMaxWidth(30);
    column->SetAlignment(taCenter);
    // The serial column joins the frozen ones at the left; switching off takes one away again, but
    // never goes below zero.
    DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() + 1);
    if (DBGridEh1->Options().Contains(dgIndicator)) DBGridEh1->SetOptions(DBGridEh1->Options() - dgIndicator);
    // Numbered rows are not sorted by title clicks; SortEnabled keeps its value for the reload.
    DBGridEh1->ColumnDefValues()->Title()->SetTitleButton(false);
    DBGridEh1->SetOnTitleBtnClick(nullptr);
  } else {
    if (TColumnEh* column = FindColumn(SerialField, false)) column->Free();
    if (DBGridEh1->FrozenCols() > 0) DBGridEh1->SetFrozenCols(DBGridEh1->FrozenCols() - 1);
  }
}
