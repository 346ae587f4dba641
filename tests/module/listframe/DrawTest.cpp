// The frame's painting of its grid onto the recording canvas: row colours
// from the host's shared settings block (a colour the host changes shows at
// the next paint), the highlight with and without multi-select, the bold
// serial number of a highlighted row, the unverified text colour, the text
// cells (fill, insets, alignment, word wrap or one centred line), the check
// boxes (centred 13 × 13, across a narrow cell, disabled for refused
// records) and the serial numbers in grid order.
#include <gtest/gtest.h>

#include "ListFrameFixture.h"
#include "module/shell/kvPubUtils.h"
#include "platform/backend/desktop/Snapshot.h"
#include "platform/grid/CheckBoxPainter.h"
#include "platform/grid/DBGridEh.h"

namespace {

const TColor kRow = TColor(0x00E8E8E8), kAlt = TColor(0x00F0FFF0), kSelect = TColor(0x00FFC080),
             kUnverified = TColor(0x000000C0);

class DrawTest : public ShownListFrameTest {
 protected:
  void SetUp() override {
    ShownListFrameTest::SetUp();
    HostWritesColor(GridRowColorOffset, kRow);
    HostWritesColor(GridAltRowColorOffset, kAlt);
    HostWritesColor(GridSelectColorOffset, kSelect);
    HostWritesColor(GridUnverifiedFontColorOffset, kUnverified);
  }
  TPoint Mid(const TRect& r) const { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
  // The background each record's row shows, checked in every column.
  std::vector<TColor> RowColours(const std::vector<std::string>& fields) {
    std::vector<TColor> colours;
    for (int rec = 1; rec <= Frame->dsData->DataSet()->RecordCount(); ++rec) {
      const TColor first = Canvas.FillColorAt(Mid(Cell(fields[0], rec)));
      for (const std::string& f : fields) EXPECT_EQ(Canvas.FillColorAt(Mid(Cell(f, rec))), first) << f << " " << rec;
      colours.push_back(first);
    }
    return colours;
  }
  int LineHeight() const {
    TRecordingCanvas probe;
    probe.Font()->Assign(Frame->DBGridEh1->Font());
    return probe.TextHeight("n");
  }
};

TEST_F(DrawTest, RowsTakeTheHostsColoursAndTheCurrentRowIsHighlighted) {
  Frame->Data->SetRecNo(3);
  Paint();
  const std::vector<std::string> fields{"L_ID", "VC_NAME", "D_JSRQ", "L_FYLB"};
  EXPECT_EQ(RowColours(fields), (std::vector<TColor>{kRow, kAlt, kSelect, kAlt, kRow}));
  for (int rec = 1; rec <= 5; ++rec) EXPECT_EQ(LastIn(dkText, Cell("VC_NAME", rec))->Font.Color, clBlack);

  // The host changes a colour: the next paint shows it.
  HostWritesColor(GridAltRowColorOffset, clYellow);
  Paint();
  EXPECT_EQ(RowColours(fields), (std::vector<TColor>{kRow, clYellow, kSelect, clYellow, kRow}));
}

TEST_F(DrawTest, WithMultiSelectTheSelectedRecordsAreHighlightedNotTheCurrentOne) {
  Frame->SetbShowSerialNO(true);
  Frame->SetMultiSelect(true);  // record 1 selected
  ClickCell("VC_NAME", 2, {ssCtrl});
  ClickCell("VC_NAME", 4, {ssCtrl});
  ClickCell("VC_NAME", 4, {ssCtrl});  // the cursor stays on 4, which is not selected
  Paint();
  EXPECT_EQ(RowColours({"_SerialNO", "_Select", "L_ID", "VC_NAME"}), (std::vector<TColor>{kSelect, kSelect, kRow, kAlt, kRow}));
  for (int rec = 1; rec <= 5; ++rec) {
    SCOPED_TRACE(rec);
    const TDrawCall* number = LastIn(dkText, Cell("_SerialNO", rec));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Font.Style.Contains(fsBold), rec <= 2);
    EXPECT_FALSE(LastIn(dkText, Cell("VC_NAME", rec))->Font.Style.Contains(fsBold));
  }
  // Nothing selected: nothing highlighted.
  ClickTitle("_Select");
  Paint();
  EXPECT_EQ(RowColours({"L_ID"}), (std::vector<TColor>{kRow, kAlt, kRow, kAlt, kRow}));
}

struct TStateCase {
  const char* Label;
  bool VerifyFields, VerifyEnabled;
  std::vector<TColor> Expected;  // text colour of records with state 0 … 5
};

void PrintTo(const TStateCase& c, std::ostream* os) { *os << c.Label; }

class StateColourCases : public DrawTest, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(StateColourCases, UnverifiedRecordsAreWrittenInTheHostsColour) {
  const TStateCase& c = GetParam();
  ScriptUsers();
  Frame->VerifyFields = c.VerifyFields;
  Frame->Rows = Table(6);
  for (int i = 0; i < 6; ++i) Frame->Rows[std::size_t(i)].State = i;
  Frame->RefreshList();
  Frame->SetVerifyEnabled(c.VerifyEnabled);
  Paint();
  for (int rec = 1; rec <= 6; ++rec) {
    SCOPED_TRACE(rec);
    for (const char* field : {"L_ID", "VC_NAME", "L_FYLB"})
      EXPECT_EQ(LastIn(dkText, Cell(field, rec))->Font.Color, c.Expected[std::size_t(rec - 1)]) << field;
  }
}

const TColor U = kUnverified, B = clBlack;
INSTANTIATE_TEST_SUITE_P(
    States, StateColourCases,
    ::testing::Values(TStateCase{"VerifiedInBlackTheOthersInTheHostsColour", true, true, {U, B, U, U, U, U}},
                      TStateCase{"WithoutAStateFieldAllBlack", false, true, {B, B, B, B, B, B}},
                      TStateCase{"VerificationOffAllBlack", true, false, {B, B, B, B, B, B}}),
    [](const ::testing::TestParamInfo<TStateCase>& info) { return std::string(info.param.Label); });

struct TTextCase {
  const char* Label;
  const char* Config;
  bool Flat;
  const char* Name;  // the text of record 2's VC_NAME
};

void PrintTo(const TTextCase& c, std::ostream* os) { *os << c.Label; }

class TextCellCases : public DrawTest, public ::testing::WithParamInterface<TTextCase> {};

TEST_P(TextCellCases, TextIsInsetAlignedAndWrappedOrCentred) {
  const TTextCase& c = GetParam();
  Frame->Rows[1].Name = c.Name;
  Frame->RefreshList();
  Frame->DBGridEh1->SetFlat(c.Flat);
  TColumnEh* column = Frame->FindColumn("VC_NAME", false);
  Frame->ApplyColumnConfig(column, c.Config);
  Paint();
  const TRect cell = Cell("VC_NAME", 2);
  const TDrawCall* fill = LastIn(dkFillRect, cell);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->Rect, cell);
  EXPECT_EQ(fill->BrushColor, kAlt);

  TRect inner = cell;
  InflateRect(inner, -2, c.Flat ? -1 : -2);
  // The lines drawn over the frame's fill (the grid's own paint lies beneath it).
  std::vector<const TDrawCall*> lines;
  for (const TDrawCall* t = fill + 1; t != Canvas.Calls().data() + Canvas.Count(); ++t)
    if (t->Kind == dkText && PtInRect(cell, t->Pos)) {
      EXPECT_EQ(t->Rect, inner);  // clipped to the inset rectangle
      lines.push_back(t);
    }
  ASSERT_FALSE(lines.empty());
  const TDrawCall* first = lines.front();
  if (column->WordWrap()) {
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(first->Pos.Y, inner.Top);
  } else {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(first->Pos.Y + LineHeight() / 2.0, (inner.Top + inner.Bottom) / 2.0, 1.0);
  }
  switch (column->Alignment()) {
    case taLeftJustify: EXPECT_EQ(first->Pos.X, inner.Left); break;
    case taRightJustify: EXPECT_EQ(first->Pos.X + first->TextWidth, inner.Right); break;
    case taCenter: EXPECT_NEAR(first->Pos.X + first->TextWidth / 2.0, (inner.Left + inner.Right) / 2.0, 1.0); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TextCellCases,
    ::testing::Values(TTextCase{"LeftFlat", "align=left", true, "n2"},
                      TTextCase{"RightNotFlat", "align=right", false, "n2"},
                      TTextCase{"CentredFlat", "align=center", true, "n2"},
                      TTextCase{"WordWrapFromTheTopFlat", "align=left;width=40;wordwrap=true", true, "aa bb cc dd"},
                      TTextCase{"WordWrapFromTheTopNotFlat", "align=right;width=40;wordwrap=true", false, "aa bb cc dd"},
                      TTextCase{"LongTextWithoutWrapStaysOneLine", "align=left;width=40", true, "aa bb cc dd"}),
    [](const ::testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.Label); });

TEST_F(DrawTest, CheckBoxesAreCentredAndRefusedRecordsGreyed) {
  auto refuseThree = [](const Variant& NodeID, bool& CanSelect) { CanSelect = NodeID.AsInteger() != 3; };
  Frame->SetOnCanSelect(TCanSelectEvent::Of(refuseThree));
  Frame->SetMultiSelect(true);  // record 1 selected
  SetUseButtonsBitmapCache(true);
  Paint();
  EXPECT_FALSE(UseButtonsBitmapCache());  // drawn afresh, so each box shows its own record
  struct TRow {
    int RecNo;
    bool Checked, Inactive;
  } rows[] = {{1, true, false}, {2, false, false}, {3, false, true}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.RecNo);
    const TRect cell = Cell("_Select", r.RecNo);
    const TDrawCall* box = LastIn(dkFrameControl, cell);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsCheckBox());
    EXPECT_EQ(box->Checked(), r.Checked);
    EXPECT_EQ(box->Inactive(), r.Inactive);
    EXPECT_TRUE(box->Flat());
    EXPECT_EQ(box->Rect.Left, cell.Left + cell.Width() / 2 - 6);
    EXPECT_EQ(box->Rect.Top, cell.Top + cell.Height() / 2 - 6);
    EXPECT_EQ(box->Rect.Width(), 13);
    EXPECT_EQ(box->Rect.Height(), 13);
  }
  // A refused record can be clicked as often as one likes: it stays greyed and out.
  ClickCell("_Select", 3);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  SnapshotForTest(Form, "ListFrame_MultiSelect");

  // A cell narrower than the box: the box takes the cell's width.
  Frame->FindColumn("_Select", false)->SetWidth(10);
  Frame->DBGridEh1->SetFlat(false);
  Paint();
  const TRect narrow = Cell("_Select", 1);
  ASSERT_EQ(narrow.Width(), 10);
  const TDrawCall* box = LastIn(dkFrameControl, narrow);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Rect.Left, narrow.Left);
  EXPECT_EQ(box->Rect.Right, narrow.Right);
  EXPECT_EQ(box->Rect.Height(), 13);
  EXPECT_FALSE(box->Flat());
}

TEST_F(DrawTest, SerialNumbersCountTheRowsInGridOrder) {
  Frame->SetbShowSerialNO(true);
  TColumnEh* column = Frame->FindColumn("_SerialNO", false);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->Index(), 0);
  EXPECT_EQ(column->Title()->Caption(), "序号");
  EXPECT_EQ(column->Width(), 30);
  EXPECT_EQ(column->MinWidth(), 30);
  EXPECT_EQ(column->MaxWidth(), 30);
  EXPECT_EQ(column->Alignment(), taCenter);
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 1);
  EXPECT_FALSE(Frame->DBGridEh1->Options().Contains(dgIndicator));

  Frame->Data->SetSort("L_ID DESC");
  Frame->Data->Locate("L_ID", 4, {});
  Paint();
  for (int rec = 1; rec <= 5; ++rec) {
    SCOPED_TRACE(rec);
    const TDrawCall* number = LastIn(dkText, Cell("_SerialNO", rec));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->Text, std::to_string(rec));
    EXPECT_EQ(number->Font.Style.Contains(fsBold), rec == 2);  // the current record, 4
    EXPECT_EQ(LastIn(dkText, Cell("L_ID", rec))->Text, std::to_string(6 - rec));
  }

  Frame->SetbShowSerialNO(false);
  EXPECT_EQ(Frame->FindColumn("_SerialNO", false), nullptr);
  EXPECT_EQ(Frame->DBGridEh1->FrozenCols(), 0);
  EXPECT_FALSE(Frame->DBGridEh1->Options().Contains(dgIndicator));  // stays off
}

}  // namespace
