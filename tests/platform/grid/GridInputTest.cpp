// Mouse and keys on the grid: which cell a point is (indicator, titles and
// frozen columns counted), a press that moves to its record before
// OnMouseDown, title-button and cell clicks, dragging a column's edge, and
// moving through records and columns with the keyboard.
#include <string>
#include <vector>

#include "GridFixture.h"

using namespace kv_test;

namespace {

// Cell is the expected column and row, both counted from 0 with the indicator and title row
// included; {-1, -1} means no cell.
struct TCoordCase {
  const char* Name;
  int X, Y;
  TGridCoord Cell;
};

class MouseCoordTest : public GridTest, public ::testing::WithParamInterface<TCoordCase> {
 protected:
  // Six columns of 100 pixels, the first two frozen, scrolled so that the
  // last is in view: A and B stay at the left, E and F follow.
  void SetUp() override {
    // The base creates the form, the dataset and the grid, so it has to run before any column is
    // added.
    GridTest::SetUp();
    for (const char* name : {"L_ID", "L_FYLB", "D_JSRQ", "L_TXTS", "X1", "X2"}) AddColumn(name, 100);
    Grid->SetFrozenCols(2);
    // Selecting the last column scrolls it into view. Each column takes 101 pixels with its line,
    // so of the 500 the indicator and frozen pair use 214, and the remaining 286 have room for
    // just two whole columns.
    Grid->SetSelectedIndex(5);
  }
};

TEST_P(MouseCoordTest, CountsIndicatorTitleRowAndFrozenColumns) {
  const TCoordCase& c = GetParam();
  EXPECT_EQ(Grid->MouseCoord(c.X, c.Y), c.Cell);
}

// Three pixels into the row of the third record: 18 + 36 + 3 = 57.
const int kRow3 = kDataTop + 2 * kPitch + 3;
// Columns start at 12, 113, 214 and 315, and the last ends before 416. The point at 214 therefore
// falls on the fifth column, although it is the third one shown. 416 and the row at 127 lie inside
// the 500 by 162 grid but beyond its cells, so they answer like a point outside.
INSTANTIATE_TEST_SUITE_P(
    Points, MouseCoordTest,
    ::testing::Values(TCoordCase{"IndicatorTitle", 5, 5, {0, 0}},
                      TCoordCase{"IndicatorOfFirstRecord", 5, kDataTop, {0, 1}},
                      TCoordCase{"FirstColumnTitle", kDataLeft, 5, {1, 0}},
                      TCoordCase{"FirstColumnThirdRow", kDataLeft + 99, kRow3, {1, 3}},
                      TCoordCase{"LineBelongsToTheCellBefore", kDataLeft + 100, kRow3, {1, 3}},
                      TCoordCase{"SecondFrozenColumn", kDataLeft + 101, kRow3, {2, 3}},
                      TCoordCase{"FirstScrolledColumnIsE", kDataLeft + 202, kRow3, {5, 3}},
                      TCoordCase{"LastColumn", kDataLeft + 303, kRow3, {6, 3}},
                      TCoordCase{"RightOfTheColumns", kDataLeft + 404, kRow3, {-1, -1}},
                      TCoordCase{"BelowTheLastRecord", 50, kDataTop + 6 * kPitch + 1, {-1, -1}},
                      TCoordCase{"OutsideTheGrid", -1, 5, {-1, -1}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A plain TEST_F on the parameterised fixture: it reuses the scrolled columns but has no
// parameter, so GetParam must not be called here.
TEST_F(MouseCoordTest, WithoutIndicatorAndTitlesDataStartsAtCellZero) {
  Grid->SetOptions(Grid->Options() - dgIndicator - dgTitles);
  EXPECT_EQ(Grid->MouseCoord(5, 5), (TGridCoord{0, 0}));
  // With both gone, the first pixel of the second column is 101 and of the second row 18, and both
  // counts start at the data.
  EXPECT_EQ(Grid->MouseCoord(101, kPitch), (TGridCoord{1, 1}));
  EXPECT_EQ(Grid->MouseCoord(202, 5), (TGridCoord{4, 0}));  // E, still the first scrolled column
}

TEST_F(GridTest, APressMovesToItsRecordBeforeOnMouseDown) {
  AddColumn("L_ID");
  AddColumn("L_FYLB");
  std::vector<std::string> log;
  auto down = [&](TObject* sender, TMouseButton b, TShiftState, int, int) {
    // Reads the position at the moment of the event, so the log shows whether the grid had moved
    // before calling the handler.
    EXPECT_EQ(sender, Grid);
    log.push_back("down " + std::to_string(b) + " rec " + std::to_string(Data->RecNo()) + " col " +
                  std::to_string(Grid->SelectedIndex()));
  };
  auto cell = [&](TColumnEh* c) { log.push_back("cell " + c->FieldName()); };
  Grid->SetOnMouseDown(TMouseEvent::Of(down));
  Grid->SetOnCellClick(TDBGridEhClickEvent::Of(cell));

  // Cells count the indicator, so cell column 2 is SelectedIndex 1.
  TPoint p = Centre(2, 3);
  Headless::Click(Grid, p.X, p.Y);
  p = Centre(1, 5);
  Headless::Click(Grid, p.X, p.Y, {}, mbRight);
  p = Centre(1, 0);  // a title moves nowhere
  Headless::Click(Grid, p.X, p.Y);
  // Only the left press on a data cell is followed by a cell click. The right press moves as well
  // but logs just the press, and the title press finds the position left by the one before.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 rec 3 col 1", "cell L_FYLB", "down 1 rec 5 col 0",
                                            "down 0 rec 5 col 0"}));
}

TEST_F(GridTest, TitleButtonClickRaisesOnTitleBtnClickWithTheColumn) {
  TColumnEh* a = AddColumn("L_ID");
  TColumnEh* b = AddColumn("L_FYLB");
  Grid->ColumnDefValues()->Title()->SetTitleButton(true);
  b->Title()->SetTitleButton(false);  // its own setting wins over the grid's default
  std::vector<std::string> log;
  // The column number counts from 0 without the indicator, unlike the cell coordinates used for
  // clicking.
  auto btn = [&](TObject* sender, int col, TColumnEh* c) {
    EXPECT_EQ(sender, Grid);
    log.push_back("btn " + std::to_string(col) + " " + c->FieldName());
  };
  auto title = [&](TColumnEh* c) { log.push_back("title " + c->FieldName()); };
  Grid->SetOnTitleBtnClick(TTitleEhClickEvent::Of(btn));
  Grid->SetOnTitleClick(TDBGridEhClickEvent::Of(title));
  const TPoint ta = Centre(1, 0), tb = Centre(2, 0);

  Headless::Click(Grid, ta.X, ta.Y);
  Headless::Click(Grid, tb.X, tb.Y);
  // Pressed on one title, released on another: no click.
  Headless::MouseDown(Grid, mbLeft, {}, ta.X, ta.Y);
  Headless::MouseUp(Grid, mbLeft, {}, tb.X, tb.Y);
  // Drops the column's own setting, so the grid's default of true applies and the next click
  // raises both events.
  b->Title()->RestoreTitleButton();
  Headless::Click(Grid, tb.X, tb.Y);
  // A title button raises its own event first and the plain title click after it; a title that is
  // no button raises only the latter.
  EXPECT_EQ(log, (std::vector<std::string>{"btn 0 L_ID", "title L_ID", "title L_FYLB", "btn 1 L_FYLB",
                                            "title L_FYLB"}));
  EXPECT_TRUE(a->Title()->TitleButton());
}

TEST_F(GridTest, DraggingATitleEdgeResizesTheColumnWithinItsLimits) {
  TColumnEh* a = AddColumn("L_ID", 100);
  a->SetMinWidth(30);
  a->SetMaxWidth(120);
  int titleClicks = 0;
  auto title = [&](TColumnEh*) { ++titleClicks; };
  Grid->SetOnTitleClick(TDBGridEhClickEvent::Of(title));
  // The line just right of the column, where a press takes hold of the edge instead of the title.
  const int edge = kDataLeft + 100;

  Headless::MouseDown(Grid, mbLeft, {}, edge, 5);
  Headless::MouseMove(Grid, {}, edge + 10, 5);
  EXPECT_EQ(a->Width(), 110);
  // The width follows the distance from the press, not from the last move: 100 + 50 is cut to the
  // maximum of 120, and going back by 100 is raised to the minimum of 30.
  Headless::MouseMove(Grid, {}, edge + 50, 5);
  EXPECT_EQ(a->Width(), 120);
  Headless::MouseMove(Grid, {}, kDataLeft, 5);
  EXPECT_EQ(a->Width(), 30);
  Headless::MouseUp(Grid, mbLeft, {}, kDataLeft, 5);
  EXPECT_EQ(titleClicks, 0);

  // Without dgColumnResize the edge is part of the title.
  Grid->SetOptions(Grid->Options() - dgColumnResize);
  // The column is now 30 wide, so its edge has moved here.
  Headless::Click(Grid, kDataLeft + 30, 5);
  EXPECT_EQ(a->Width(), 30);
  EXPECT_EQ(titleClicks, 1);
}

// RecNo and Column are the position expected after the key. Each step starts where the one before
// ended.
struct TKeyStep {
  WORD Key;
  TShiftState Shift;
  int RecNo;
  int Column;
};

TEST_F(GridTest, KeysMoveThroughRecordsAndColumns) {
  for (const char* name : {"L_ID", "L_FYLB", "D_JSRQ"}) AddColumn(name);
  Grid->SetHeight(kDataTop + 3 * kPitch);  // a page is three rows
  // PressKey names no control; the key goes to the one with the focus.
  Grid->SetFocus();
  // Starts at record 1, column 0. Tab after the last column goes on to the first of the next
  // record, and Shift+Tab goes back the same way. Page down moves by the three visible rows, from
  // 2 to 5. Home and End move within the record, with Ctrl through the records, and Left in the
  // first column stays put.
  const TKeyStep steps[] = {
      {VK_DOWN, {}, 2, 0},        {VK_RIGHT, {}, 2, 1},       {VK_TAB, {}, 2, 2},
      {VK_TAB, {}, 3, 0},         {VK_TAB, {ssShift}, 2, 2},  {VK_NEXT, {}, 5, 2},
      {VK_END, {ssCtrl}, 6, 2},   {VK_HOME, {}, 6, 0},        {VK_LEFT, {}, 6, 0},
      {VK_UP, {}, 5, 0},          {VK_HOME, {ssCtrl}, 1, 0},  {VK_END, {}, 1, 2},
  };
  for (const TKeyStep& s : steps) {
    SCOPED_TRACE("key " + std::to_string(s.Key));
    Headless::PressKey(s.Key, s.Shift);
    EXPECT_EQ(Data->RecNo(), s.RecNo);
    EXPECT_EQ(Grid->SelectedIndex(), s.Column);
    // The current record stays on screen.
    EXPECT_GE(s.RecNo, Grid->TopRecNo());
    EXPECT_LT(s.RecNo, Grid->TopRecNo() + 3);
  }

  // OnKeyDown hears the key first and may take it.
  auto eat = [](TObject*, WORD& key, TShiftState) {
    // The key comes by reference, and setting it to 0 tells the grid that it has been dealt with.
    if (key == VK_DOWN) key = 0;
  };
  Grid->SetOnKeyDown(TKeyEvent::Of(eat));
  Headless::PressKey(VK_DOWN);
  EXPECT_EQ(Data->RecNo(), 1);
  // Without dgTabs the Tab key is not the grid's.
  Grid->SetOptions(Grid->Options() - dgTabs);
  Headless::PressKey(VK_TAB);
  // Otherwise Tab would have gone from the last column to the first of record 2.
  EXPECT_EQ(Grid->SelectedIndex(), 2);
}

TEST_F(GridTest, CtrlDeleteAsksAndDeletesUnlessReadOnly) {
  AddColumn("L_ID");
  Grid->SetFocus();
  Data->SetRecNo(2);
  THeadlessBackend* backend = HeadlessBackend();
  ASSERT_NE(backend, nullptr);

  Grid->SetReadOnly(true);
  Headless::PressKey(VK_DELETE, {ssCtrl});
  // A read-only grid does not even ask.
  EXPECT_TRUE(backend->MessageBoxes().empty());
  EXPECT_EQ(Data->RecordCount(), 6);

  Grid->SetReadOnly(false);
  // The answer is queued before the key because the question is asked and answered while the key
  // is handled.
  backend->PushMessageBoxAnswer(IDCANCEL);
  Headless::PressKey(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Data->RecordCount(), 6);
  backend->PushMessageBoxAnswer(IDOK);
  Headless::PressKey(VK_DELETE, {ssCtrl});
  ASSERT_EQ(backend->MessageBoxes().size(), 2u);
  EXPECT_EQ(Data->RecordCount(), 5);
  // The second record is gone, and the one after it has become current.
  EXPECT_EQ(Data->FieldByName("L_ID")->AsInteger(), 3);
}

}  // namespace
