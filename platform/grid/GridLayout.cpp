// Geometry of the data grid: column spans, rows and hit tests.
#include "platform/grid/GridLayout.h"

#include <algorithm>

namespace {

// Turns one description of the grid into column widths and placed spans, then answers geometry
// questions from them. The constructor does this work once: it takes the widths, fits them when
// asked and places frozen columns before scrolled ones. Afterwards the methods only read, so a
// changed grid needs a new layout. HitTest and CellRect use the same spans and row pitch, and
// therefore agree. Where a column's limits conflict, the minimum wins over the maximum.
int Clamp(int w, int minW, int maxW) {
  if (maxW > 0) w = std::min(w, maxW);
  return std::max(w, std::max(minW, 0));
}

}  // namespace

TGridLayoutEh::TGridLayoutEh(const TGridLayoutInputEh& In) : FIn(In) {
  const int n = static_cast<int>(FIn.Columns.size());
  FWidths.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) FWidths[std::size_t(i)] = std::max(FIn.Columns[std::size_t(i)].Width, 0);

  if (FIn.AutoFitColWidths) {
    // The fitting columns share what the others leave of the client width,
    // in proportion to their own widths.
    int rest = FIn.ClientWidth - DataLeft();
    int fitTotal = 0;
    for (int i = 0; i < n; ++i) {
      const auto& c = FIn.Columns[std::size_t(i)];
      if (!c.Visible) continue;
      rest -= VLine();
      if (c.AutoFit)
        fitTotal += FWidths[std::size_t(i)];
      else
        rest -= FWidths[std::size_t(i)];
    }
    if (rest > 0 && fitTotal > 0) {
      int given = 0, last = -1;
      for (int i = 0; i < n; ++i) {
        const auto& c = FIn.Columns[std::size_t(i)];
        if (!c.Visible || !c.AutoFit) continue;
        // The product is taken as long long so that large widths do not overflow before the
        // division. With 200 pixels to share and widths 50 and 100, the columns get 66 and 133.
        int w = static_cast<int>(static_cast<long long>(FWidths[std::size_t(i)]) * rest / fitTotal);
        FWidths[std::size_t(i)] = Clamp(w, c.MinWidth, c.MaxWidth);
        given += FWidths[std::size_t(i)];
        last = i;
      }
      if (last >= 0) {
        const auto& c = FIn.Columns[std::size_t(last)];
        // Rounding down leaves pixels over, and the last fitting column takes them: 200 - 199
        // turns 133 into 134. Its limits still apply, so the columns may miss the exact width.
        FWidths[std::size_t(last)] = Clamp(FWidths[std::size_t(last)] + rest - given, c.MinWidth, c.MaxWidth);
      }
    }
  }

  const int frozen = std::clamp(FIn.FrozenCols, 0, n);
  // Fitted columns do not scroll, so LeftCol counts only without fitting. The maximum keeps a
  // frozen column from being placed twice.
  const int firstScrolled = FIn.AutoFitColWidths ? frozen : std::max(FIn.LeftCol, frozen);
  int x = DataLeft();
  auto place = [&](int i) {
    // A column that starts at or past the client edge gets no span; one cut by the edge keeps its
    // full width.
    if (!FIn.Columns[std::size_t(i)].Visible || x >= FIn.ClientWidth) return;
    TSpan s{i, x, x + FWidths[std::size_t(i)]};
    FSpans.push_back(s);
    x = s.Right + VLine();
  };
  for (int i = 0; i < frozen; ++i) place(i);
  for (int i = firstScrolled; i < n; ++i) place(i);
}

const TGridLayoutEh::TSpan* TGridLayoutEh::SpanOf(int Index) const {
  for (const TSpan& s : FSpans)
    if (s.Index == Index) return &s;
  return nullptr;
}

int TGridLayoutEh::DisplayWidth(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FWidths.size()) ? FWidths[std::size_t(Index)] : 0;
}

int TGridLayoutEh::DataLeft() const { return FIn.Indicator ? FIn.IndicatorWidth + VLine() : 0; }

int TGridLayoutEh::DataTop() const { return FIn.Titles ? FIn.TitleHeight + HLine() : 0; }

int TGridLayoutEh::PageRows() const {
  if (RowPitch() <= 0) return 1;
  // The last row may go without its line: with a pitch of 20 and lines of 1, 99 pixels hold (99 +
  // 1) / 20 = 5 rows.
  return std::max(1, (FIn.ClientHeight - DataTop() + HLine()) / RowPitch());
}

int TGridLayoutEh::ShownRows() const {
  const int room = FIn.ClientHeight - DataTop();
  if (room <= 0 || RowPitch() <= 0) return 0;
  // Rounding up counts a row cut by the bottom edge: at a pitch of 20, 101 pixels have room for
  // (101 + 19) / 20 = 6 rows.
  return std::min(std::max(FIn.DataRows, 0), (room + RowPitch() - 1) / RowPitch());
}

int TGridLayoutEh::ContentRight() const { return FSpans.empty() ? DataLeft() : FSpans.back().Right + VLine(); }

TGridCoord TGridLayoutEh::HitTest(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FIn.ClientWidth || Y >= FIn.ClientHeight) return {};
  int col = -1;
  if (FIn.Indicator && X < DataLeft()) {
    col = 0;
  } else {
    for (const TSpan& s : FSpans)
      if (X >= s.Left && X < s.Right + VLine()) {
        col = s.Index + IndicatorOffset();
        break;
      }
  }
  if (col < 0) return {};
  if (FIn.Titles && Y < DataTop()) return {col, 0};
  const int r = (Y - DataTop()) / RowPitch();
  if (r >= ShownRows()) return {};
  return {col, r + TitleOffset()};
}

int TGridLayoutEh::SizingColumnAt(int X, int Y, int Margin) const {
  if (!FIn.Titles || Y < 0 || Y >= FIn.TitleHeight) return -1;
  // Where the zones of narrow neighbours overlap, the left column wins.
  for (const TSpan& s : FSpans)
    if (X >= s.Right - Margin && X <= s.Right + Margin) return s.Index;
  return -1;
}

TRect TGridLayoutEh::CellRect(int ACol, int ARow) const {
  int left, right;
  if (FIn.Indicator && ACol == 0) {
    left = 0;
    right = FIn.IndicatorWidth;
  } else {
    const TSpan* s = SpanOf(ACol - IndicatorOffset());
    if (s == nullptr) return {};
    left = s->Left;
    right = s->Right;
  }
  if (FIn.Titles && ARow == 0) return Rect(left, 0, right, FIn.TitleHeight);
  const int r = ARow - TitleOffset();
  if (r < 0 || r >= ShownRows()) return {};
  const int top = DataTop() + r * RowPitch();
  return Rect(left, top, right, top + FIn.RowHeight);
}

bool TGridLayoutEh::FullyShown(int Index) const {
  const TSpan* s = SpanOf(Index);
  return s != nullptr && s->Right <= FIn.ClientWidth;
}
