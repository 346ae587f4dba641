// The preview of derived settlement dates (see KvQAVIN_PLUS_Preview.h).
#include "module/feeday/KvQAVIN_PLUS_Preview.h"

#include <memory>

#include "platform/base/DateTime.h"
#include "platform/base/SysUtils.h"
#include "platform/controls/Label.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/Fields.h"
#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/grid/DBGridEh.h"

// Shows the settlement dates of a preview reply and marks the moved and the stored ones.
// ShowPreviewDialog creates the dialog, has ShowDates fill it and runs it modally. ShowDates
// copies the reply into display rows, counts both kinds and writes the totals; the two flags
// travel in the rows as L_MOVED and L_EXISTS, where the grid's cell handler reads them back to
// choose colours.
KV_IMPLEMENT_CLASS(TFrmQAVIN_PLUS_Preview) {
  b.Method<&TFrmQAVIN_PLUS_Preview::DBGridEh1GetCellParams>("DBGridEh1GetCellParams");
}

namespace {

constexpr TColor kMovedText = clBlue;
constexpr TColor kExistingText = clGray;
constexpr TColor kExistingBack = TColor(0xF0F0F0);

// Sunday comes first to match DayOfWeek, which runs from 1 for Sunday to 7; ShowDates subtracts 1
// for the index.
const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

std::string DayCaption(int ADay) {
  // Day 31 stands for the last day of any month, as in the editor's DayOccursInPeriod; zero or
  // less gives an empty cell.
  if (ADay == 31) return "月末";
  return ADay > 0 ? IntToStr(ADay) : std::string();
}

// What the row says of its date: how the calendar moved it, and that it is stored already.
std::string Note(TDateTime ADate, TDateTime ANatural, bool AMoved, bool AExists) {
  // A natural date of 2025-06-28 moved to 2025-06-30 reads "非交易日，由2025-06-28顺延", and one moved
  // backwards ends in 提前. If the date is also stored, the second remark follows after "；".
  std::string note;
  if (AMoved) note = "非交易日，由" + FormatDateTime("yyyy-mm-dd", ANatural) + (ADate > ANatural ? "顺延" : "提前");
  if (AExists) note += std::string(note.empty() ? "" : "；") + "已存在，不再新增";
  return note;
}

}  // namespace

void ShowPreviewDialog(TRecordset& AReply) {
  std::unique_ptr<TFrmQAVIN_PLUS_Preview, TObjectDeleter> dialog(New<TFrmQAVIN_PLUS_Preview>(Application()));
  dialog->ShowDates(AReply);
  dialog->ShowModal();
}

TFrmQAVIN_PLUS_Preview::TFrmQAVIN_PLUS_Preview(TComponent* AOwner) : TFrmQAVIN_PLUS_ReadList(AOwner) {}

void TFrmQAVIN_PLUS_Preview::ShowDates(TRecordset& AReply) {
  TRecordsetPtr rows = TRecordset::Create({{"D_JSRQ", adDate},
                                           {"VC_WEEKDAY", adVarWChar, 10},
                                           {"D_NATURAL", adDate},
                                           {"VC_DAY", adVarWChar, 10},
                                           {"VC_NOTE", adVarWChar, 100},
                                           {"L_MOVED", adInteger},
                                           {"L_EXISTS", adInteger}});
  // Reset here so that a second call does not add to the counts of the first.
  FMoved = FExisting = 0;
  for (AReply.MoveFirst(); !AReply.Eof(); AReply.MoveNext()) {
    const TDateTime date = AReply.Value("D_JSRQ").AsDateTime(), natural = AReply.Value("D_NATURAL").AsDateTime();
    const bool moved = AReply.Value("L_MOVED").AsInteger() != 0, exists = AReply.Value("L_EXISTS").AsInteger() != 0;
    FMoved += moved;
    FExisting += exists;
    rows->AddRow({Variant::FromDate(date), kWeekdays[DayOfWeek(date) - 1], Variant::FromDate(natural),
                  DayCaption(AReply.Value("L_DAY").AsInteger()), Note(date, natural, moved, exists), moved ? 1 : 0,
                  exists ? 1 : 0});
  }
  // With 12 rows, 3 moved and 2 stored, the line announces 10 new dates of 12. A date that is both
  // moved and stored counts in both figures.
  const int count = rows->RecordCount();
  ShowRows(std::move(rows));
  LabelDesc->SetCaption("将生成" + IntToStr(count - FExisting) + "个结算日期（共" + IntToStr(count) + "个，蓝色" +
                        IntToStr(FMoved) + "个为非交易日调整，灰色" + IntToStr(FExisting) + "个已存在）");
}

// The flags come from the dataset's current record, so this relies on the grid placing the dataset
// on the row being drawn.
void TFrmQAVIN_PLUS_Preview::DBGridEh1GetCellParams(TObject*, TColumnEh*, TFont* AFont, TColor& Background,
                                                    TGridDrawState State) {
  // The highlighted row keeps the highlight's colours, so it stays legible.
  if (!ADODataSet1->Active() || ADODataSet1->IsEmpty() || (State.Contains(gdSelected) && DBGridEh1->Focused())) return;
  // Tested before L_MOVED, so a date that is both appears grey.
  if (ADODataSet1->FieldByName("L_EXISTS")->AsInteger() != 0) {
    AFont->SetColor(kExistingText);
    Background = kExistingBack;
  } else if (ADODataSet1->FieldByName("L_MOVED")->AsInteger() != 0) {
    AFont->SetColor(kMovedText);
  }
}
