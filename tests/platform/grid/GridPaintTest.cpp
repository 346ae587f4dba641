// Painting the grid onto the recording canvas: cell-parameter colours in the
// fill, the draw states of the current row, OnDrawColumnCell after each
// cell's default paint, check-box cells, the check-box painter, and the
// record number reported for each drawn row as the dataset is sorted and
// scrolled.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GridFixture.h"

using namespace kv_test;

namespace {

// The middle of a cell keeps colour lookups away from its borders. Integer division drops halves:
// Rect(100, 20, 130, 37) gives (115, 28).
TPoint Mid(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// Two handlers take part for record 2: the grid's paints both cells yellow with red text, then the
// column's turns its own cell lime. Column 0 of CellRect is the indicator and row 0 the titles, so
// CellRect(1, 2) is L_ID of record 2.
TEST_F(GridTest, CellParameterColoursReachTheFillOfTheCell) {
  AddColumn("L_ID");
  TColumnEh* kind = AddColumn("L_FYLB");
  TColor seenByColumn = clNone;
  auto grid = [&](TObject* sender, TColumnEh*, TFont* font, TColor& background, TGridDrawState) {
    EXPECT_EQ(sender, Grid);
    if (Grid->DrawRecNo() == 2) {
      background = clYellow;
      font->SetColor(clRed);
    }
  };
  // The column has the last word and sees what the grid's event left.
  auto column = [&](TObject*, bool, TColCellParamsEh* p) {
    // Leaving early keeps the other rows untouched and stops later records from overwriting
    // seenByColumn.
    if (p->RecNo() != 2) return;
    seenByColumn = p->Background();
    p->SetBackground(clLime);
  };
  Grid->SetOnGetCellParams(TGetCellEhParamsEvent::Of(grid));
  kind->SetOnGetCellParams(TGetColCellParamsEventEh::Of(column));
  Data->SetRecNo(4);  // away from the coloured row
  Paint();

  EXPECT_EQ(Canvas.FillColorAt(Mid(Grid->CellRect(1, 2))), clYellow);
  EXPECT_EQ(Canvas.FillColorAt(Mid(Grid->CellRect(2, 2))), clLime);
  EXPECT_EQ(seenByColumn, clYellow);
  // Record 1 must keep the grid's own colour, which shows that the handler's yellow is confined to
  // the row it was set for.
  EXPECT_EQ(Canvas.FillColorAt(Mid(Grid->CellRect(1, 1))), Grid->Color());
  // Gives the first text call that starts inside the rectangle, or null if there is none, so each
  // use is guarded by an ASSERT_NE before the pointer is read.
  auto textIn = [&](const TRect& r) -> const TDrawCall* {
    for (const TDrawCall* t : Canvas.OfKind(dkText))
      if (PtInRect(r, t->Pos)) return t;
    return nullptr;
  };
  ASSERT_NE(textIn(Grid->CellRect(1, 2)), nullptr);
  EXPECT_EQ(textIn(Grid->CellRect(1, 2))->Font.Color, clRed);
  ASSERT_NE(textIn(Grid->CellRect(1, 3)), nullptr);
  // Record 3 is drawn after the red one, so this fails if the font colour set for one row carries
  // over to the next.
  EXPECT_EQ(textIn(Grid->CellRect(1, 3))->Font.Color, Grid->Font()->Color());
}

// Each step sets the options and focus, repaints, and compares two things separately: the states
// passed to the event and the colours that reached the canvas. They can differ, as a row may be
// reported as selected yet be filled with the plain colour.
TEST_F(GridTest, TheCurrentRowOrCellIsDrawnSelected) {
  for (const char* name : {"L_ID", "L_FYLB", "D_JSRQ"}) AddColumn(name);
  Data->SetRecNo(3);
  Grid->SetSelectedIndex(1);
  Grid->SetFocus();
  std::vector<std::pair<int, TGridDrawState>> states;  // (record * 10 + column, state)
  auto log = [&](TObject*, TColumnEh* c, TFont*, TColor&, TGridDrawState s) {
    // Record and column are packed into one number: record 3 with column index 1 becomes 31.
    states.emplace_back(Grid->DrawRecNo() * 10 + c->Index(), s);
  };
  Grid->SetOnGetCellParams(TGetCellEhParamsEvent::Of(log));
  auto cellsWith = [&](TGridDrawStateItem item) {
    std::vector<int> cells;
    for (auto& [cell, s] : states)
      if (s.Contains(item)) cells.push_back(cell);
    return cells;
  };
  auto fill = [&](int col, int row) { return Canvas.FillColorAt(Mid(Grid->CellRect(col, row))); };
  // Selected and Focused hold packed cell numbers in drawing order. CurrentCell is the fill
  // expected at column index 1 of record 3, and OtherCellOfRow the fill at column index 0 of the
  // same record.
  struct TStep {
    const char* Name;
    bool RowHighlight, Focus, AlwaysShow;
    std::vector<int> Selected, Focused;
    TColor CurrentCell, OtherCellOfRow;
  };
  // The order of the steps matters. The third one takes the focus away and nothing gives it back,
  // so the steps that need focus come first.
  const TStep steps[] = {
      {"FocusedCell", false, true, false, {31}, {31}, clHighlight, Grid->Color()},
      {"RowHighlight", true, true, false, {30, 31, 32}, {31}, clHighlight, clHighlight},
      {"WithoutFocus", true, false, false, {30, 31, 32}, {}, Grid->Color(), Grid->Color()},
      {"AlwaysShowSelection", true, false, true, {30, 31, 32}, {}, clHighlight, clHighlight},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    // Both options are set or removed explicitly in every step, so that nothing is inherited from
    // the step before.
    Grid->SetOptionsEh(s.RowHighlight ? Grid->OptionsEh() + dghRowHighlight : Grid->OptionsEh() - dghRowHighlight);
    Grid->SetOptions(s.AlwaysShow ? Grid->Options() + dgAlwaysShowSelection : Grid->Options() - dgAlwaysShowSelection);
    // The global call with 0 leaves no window focused, while the grid's own SetFocus above gave it
    // the focus.
    if (!s.Focus) ::SetFocus(0);
    ASSERT_EQ(Grid->Focused(), s.Focus);
    // The handler appends on every paint, so without this the states of earlier steps would be
    // compared again.
    states.clear();
    Paint();
    EXPECT_EQ(cellsWith(gdSelected), s.Selected);
    EXPECT_EQ(cellsWith(gdFocused), s.Focused);
    // CellRect counts the indicator, so its column 2 is column index 1, the selected one.
    EXPECT_EQ(fill(2, 3), s.CurrentCell);
    EXPECT_EQ(fill(1, 3), s.OtherCellOfRow);
    // The row above the current one must stay plain in every step, row highlight or not.
    EXPECT_EQ(fill(2, 2), Grid->Color());
  }
}

// The handler notes how many canvas calls exist when it runs. The loop afterwards searches only
// those earlier calls for the cell's fill and text, which proves the default paint came first.
TEST_F(GridTest, OnDrawColumnCellFollowsTheDefaultPaintOfEachCell) {
  for (const char* name : {"L_ID", "L_FYLB", "L_TXTS"}) AddColumn(name);
  Grid->Columns()->Items(1)->SetVisible(false);  // hidden columns are not drawn at all
  auto colours = [](TObject*, TColumnEh*, TFont*, TColor& background, TGridDrawState) { background = clAqua; };
  Grid->SetOnGetCellParams(TGetCellEhParamsEvent::Of(colours));
  // CallsBefore is the length of the canvas log when the event fired, so calls with a smaller
  // index were made before it. Brush is the canvas brush colour at that moment.
  struct TEntry {
    int DataCol, RecNo, CallsBefore;
    TRect Rect;
    TColor Brush;
  };
  std::vector<TEntry> entries;
  auto draw = [&](TObject*, const TRect& r, int dataCol, TColumnEh* column, TGridDrawState) {
    // dataCol is the index in the whole column collection. Hidden columns still count, so the two
    // visible columns report 0 and 2, not 0 and 1.
    EXPECT_EQ(column->Index(), dataCol);
    entries.push_back({dataCol, Grid->DrawRecNo(), Canvas.Count(), r, Grid->Canvas()->Brush()->Color()});
  };
  Grid->SetOnDrawColumnCell(TDrawColumnEhCellEvent::Of(draw));
  Paint();

  ASSERT_EQ(entries.size(), 12u);  // six records, two visible columns
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries[i];
    SCOPED_TRACE("entry " + std::to_string(i));
    // Cells arrive row by row, two to a record. Entry 5 is therefore record 5 / 2 + 1 = 3, and
    // being odd it belongs to column 2.
    EXPECT_EQ(e.RecNo, int(i / 2) + 1);
    EXPECT_EQ(e.DataCol, i % 2 == 0 ? 0 : 2);
    // CellRect keeps a place for the hidden column too, so data column 2 is found at grid column
    // 3.
    EXPECT_EQ(e.Rect, Grid->CellRect(e.DataCol + 1, e.RecNo));
    EXPECT_EQ(e.Brush, clAqua);
    // Before the event: the cell's fill and its text.
    const auto& calls = Canvas.Calls();
    bool filled = false, written = false;
    for (int k = 0; k < e.CallsBefore; ++k) {
      const TDrawCall& c = calls[std::size_t(k)];
      // The fill must cover exactly the rectangle handed to the event; for the text it is enough
      // that it starts inside.
      if (c.Kind == dkFillRect && c.Rect == e.Rect && c.BrushColor == clAqua) filled = true;
      if (c.Kind == dkText && PtInRect(e.Rect, c.Pos)) written = true;
    }
    EXPECT_TRUE(filled);
    EXPECT_TRUE(written);
  }
}

// Covers three ways a box gets its look: a state set by the column's event, a field value matched
// against the key list, and a box drawn by the owner's handler over the default one.
TEST_F(GridTest, CheckBoxCellsArePaintedCheckedAndDisabled) {
  TColumnEh* select = AddColumn("_Select", 30);
  select->SetCheckboxes(true);
  TColumnEh* flag = AddColumn("L_TXTS", 30);
  flag->SetCheckboxes(true);
  flag->KeyList()->SetCommaText("5,10");  // 5 checked, 10 unchecked, anything else greyed
  Grid->SetFlat(true);
  auto state = [](TObject*, bool, TColCellParamsEh* p) {
    p->SetCheckboxState(p->RecNo() == 2 ? cbChecked : cbUnchecked);
  };
  select->SetOnGetCellParams(TGetColCellParamsEventEh::Of(state));
  // The owner paints a disabled box over record 3's selection cell, as for a record that may not be selected.
  auto draw = [&](TObject*, const TRect& r, int dataCol, TColumnEh*, TGridDrawState) {
    // This handler runs after the default paint, so record 3 ends up with two boxes in its first
    // cell and the disabled one on top.
    if (dataCol == 0 && Grid->DrawRecNo() == 3)
      DrawCheckBoxEh(Grid->Canvas(), CheckBoxCellRect(r), cbUnchecked, false, Grid->Flat());
  };
  Grid->SetOnDrawColumnCell(TDrawColumnEhCellEvent::Of(draw));
  Paint();

  auto boxesIn = [&](const TRect& cell) {
    std::vector<const TDrawCall*> out;
    for (const TDrawCall* c : Canvas.OfKind(dkFrameControl))
      if (PtInRect(cell, c->Rect.TopLeft())) out.push_back(c);
    return out;
  };
  for (int rec = 1; rec <= 3; ++rec) {
    SCOPED_TRACE("record " + std::to_string(rec));
    const TRect cell = Grid->CellRect(1, rec);
    auto boxes = boxesIn(cell);
    ASSERT_EQ(boxes.size(), rec == 3 ? 2u : 1u);
    // A 13-pixel box centred in the 30-pixel cell.
    EXPECT_EQ(boxes[0]->Rect, Bounds(cell.Left + 9, cell.Top + (cell.Height() / 2 - 6), 13, 13));
    EXPECT_TRUE(boxes[0]->IsCheckBox());
    EXPECT_EQ(boxes[0]->Checked(), rec == 2);
    EXPECT_TRUE(boxes[0]->Flat());
    EXPECT_FALSE(boxes[0]->Inactive());
    // The last box is the one that stays visible. For records 1 and 2 it is the only one and must
    // be enabled; for record 3 it is the owner's disabled box.
    EXPECT_EQ(boxes.back()->Inactive(), rec == 3);
  }
  // Indexed by record number minus one. Record 1 matches the first key, record 2 the second and
  // record 3 neither, and a greyed box carries both flags.
  const std::uint32_t flagStates[] = {DFCS_CHECKED, 0, DFCS_BUTTON3STATE | DFCS_CHECKED};
  for (int rec = 1; rec <= 3; ++rec) {
    auto boxes = boxesIn(Grid->CellRect(2, rec));
    ASSERT_EQ(boxes.size(), 1u);
    // The mask drops flags such as DFCS_FLAT, which the grid's flat look adds, and leaves the bits
    // that tell the three states apart.
    EXPECT_EQ(boxes[0]->State & (DFCS_CHECKED | DFCS_BUTTON3STATE), flagStates[rec - 1]) << "record " << rec;
  }
}

// One look of the box. Flags is the complete state value expected from the frame control call,
// compared without a mask.
struct TBoxCase {
  const char* Name;
  TCheckBoxState State;
  bool Enabled, Flat;
  std::uint32_t Flags;
};

// The cache switch outlives a single test. Restoring it in TearDown works even when an ASSERT
// leaves the body while the cache is off.
class CheckBoxPainterTest : public ::testing::TestWithParam<TBoxCase> {
 protected:
  void TearDown() override { SetUseButtonsBitmapCache(true); }
};

TEST_P(CheckBoxPainterTest, PaintsTheLookAsAFrameControlOrFromTheCache) {
  const TBoxCase& c = GetParam();
  const TRect r = Bounds(4, 6, 13, 13);
  TRecordingCanvas canvas;
  SetUseButtonsBitmapCache(false);
  DrawCheckBoxEh(&canvas, r, c.State, c.Enabled, c.Flat);
  ASSERT_EQ(canvas.Count(), 1);
  EXPECT_EQ(canvas.Calls()[0].Kind, dkFrameControl);
  EXPECT_EQ(canvas.Calls()[0].Rect, r);
  EXPECT_EQ(canvas.Calls()[0].Format, DFC_BUTTON);
  EXPECT_EQ(canvas.Calls()[0].State, c.Flags);

  // From the cache: a bitmap of the box's size, drawn in its place.
  canvas.Clear();
  SetUseButtonsBitmapCache(true);
  DrawCheckBoxEh(&canvas, r, c.State, c.Enabled, c.Flat);
  DrawCheckBoxEh(&canvas, r, c.State, c.Enabled, c.Flat);
  // Two identical calls must give two identical draws, so the result may not depend on whether the
  // look was already cached.
  ASSERT_EQ(canvas.Count(), 2);
  for (const TDrawCall& d : canvas.Calls()) {
    EXPECT_EQ(d.Kind, dkDraw);
    EXPECT_EQ(d.Rect, r);
  }
}

// The case name becomes part of the test name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Looks, CheckBoxPainterTest,
    ::testing::Values(TBoxCase{"CheckedEnabled3D", cbChecked, true, false, DFCS_BUTTONCHECK | DFCS_CHECKED},
                      TBoxCase{"UncheckedDisabledFlat", cbUnchecked, false, true,
                               DFCS_BUTTONCHECK | DFCS_INACTIVE | DFCS_FLAT},
                      TBoxCase{"CheckedDisabled", cbChecked, false, false,
                               DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
                      TBoxCase{"GreyedFlat", cbGrayed, true, true,
                               DFCS_BUTTONCHECK | DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT}),
    [](const auto& info) { return std::string(info.param.Name); });

// In a cell 30 wide and 17 high the box starts 30 / 2 - 6 = 9 from the left and 17 / 2 - 6 = 2
// from the top, and is 13 pixels square. A cell of 10 by 10 cannot hold it, so the box takes the
// cell's own rectangle instead of sticking out.
TEST(CheckBoxCellRectTest, ANarrowCellGivesTheBoxItsEdges) {
  EXPECT_EQ(CheckBoxCellRect(Rect(100, 20, 130, 37)), Rect(109, 22, 122, 35));
  EXPECT_EQ(CheckBoxCellRect(Rect(100, 20, 110, 30)), Rect(100, 20, 110, 30));
}

// The draw handler logs the record number and the text of every painted row. The log is checked in
// the initial order, after a sort, and after scrolling on a grid three rows high.
TEST_F(GridTest, RecordNumberOfEachDrawnRowFollowsASortAndTheScroll) {
  TColumnEh* id = AddColumn("L_ID");
  Grid->SetFlat(true);  // indicator cells without raised edges: only the arrow draws lines there
  std::vector<std::pair<int, std::string>> rows;  // (reported record number, L_ID shown)
  auto draw = [&](TObject*, const TRect&, int, TColumnEh* c, TGridDrawState) {
    rows.emplace_back(Grid->DrawRecNo(), c->DisplayText());
  };
  Grid->SetOnDrawColumnCell(TDrawColumnEhCellEvent::Of(draw));
  auto ids = [&]() {
    std::vector<std::string> v;
    for (int i = 0; i < int(rows.size()); ++i) {
      // Record numbers must run on from TopRecNo without gaps, whatever the sort order; the ids
      // alone show which record stands at each position.
      EXPECT_EQ(rows[std::size_t(i)].first, Grid->TopRecNo() + i);
      v.push_back(rows[std::size_t(i)].second);
    }
    return v;
  };

  Paint();
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(id->DisplayText(), "1");  // painting left the cursor where it was

  // The fee kinds of records 1…6, sorted descending (ties by id) independently of the dataset.
  std::vector<std::pair<int, int>> expected = {{2, 1}, {1, 2}, {99, 3}, {3, 4}, {7, 5}, {1, 6}};
  // The result is the id order 3, 5, 4, 1, 2, 6: kinds 99, 7, 3 and 2, then the two records of
  // kind 1 by ascending id.
  std::sort(expected.begin(), expected.end(),
            [](auto a, auto b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  std::vector<std::string> sorted;
  for (auto& e : expected) sorted.push_back(std::to_string(e.second));
  Data->SetSort("L_FYLB DESC, L_ID ASC");
  // The handler only appends, so the log is emptied before each repaint that is checked.
  rows.clear();
  Paint();
  EXPECT_EQ(ids(), sorted);

  // A screen of three rows follows the cursor to the last record.
  Grid->SetHeight(kDataTop + 3 * kPitch);
  Data->Last();
  rows.clear();
  Paint();
  // With six records and three rows, the last record is on screen when the top one is 6 - 3 + 1 =
  // 4. The rows then show the last three sorted ids: 1, 2 and 6.
  EXPECT_EQ(Grid->TopRecNo(), 4);
  EXPECT_EQ(ids(), std::vector<std::string>(sorted.begin() + 3, sorted.end()));
  // The indicator marks the last record, in the third row on screen.
  auto arrowLines = [&](int row) {
    int n = 0;
    // Counts the lines that start in the indicator cell of a row. The row is a position on screen,
    // not a record number.
    for (const TDrawCall* l : Canvas.OfKind(dkLine))
      if (PtInRect(Grid->CellRect(0, row), l->Pos)) ++n;
    return n;
  };
  EXPECT_GT(arrowLines(3), 0);
  EXPECT_EQ(arrowLines(1), 0);
}

}  // namespace
