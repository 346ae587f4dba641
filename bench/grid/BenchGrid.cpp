// The grid's painting figure: one screen of 40 rows × 10 columns painted
// from a 1,000-record dataset and from a 1,000,000-record one, the cursor in
// the middle of each, interleaved by rounds of 200 paints. The grid only
// reads the records on screen, so the two must cost the same (the floor
// allows 1.5x for noise) and make the same drawing calls, counted by a
// canvas that draws nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "GridStage.h"
#include "platform/graphics/Canvas.h"

namespace {

class TCountingCanvas : public TCanvas {
 public:
  long Calls = 0;

 protected:
  void DoFillRect(const TRect&) override { ++Calls; }
  void DoFrameRect(const TRect&) override { ++Calls; }
  void DoRectangle(const TRect&) override { ++Calls; }
  void DoLine(TPoint, TPoint) override { ++Calls; }
  void DoText(int, int, const std::string&, const TRect*, std::uint32_t) override { ++Calls; }
  void DoFrameControl(const TRect&, std::uint32_t, std::uint32_t) override { ++Calls; }
  void DoDraw(const TRect&, const TBitmap&) override { ++Calls; }
};

using TStage = kvbench::TGridStage;

}  // namespace

int main() {
  TStage small = kvbench::GridStage(1000);
  TStage large = kvbench::GridStage(1000000);
  TCountingCanvas a, b;
  const int paints = 200;
  auto screens = [&](TStage& stage, TCountingCanvas& canvas) {
    canvas.Calls = 0;
    for (int i = 0; i < paints; ++i) stage.Grid->PaintTo(&canvas, 0, 0);
  };
  auto s = kvbench::Interleave(kvbench::Rounds(7), {[&] { screens(small, a); }, [&] { screens(large, b); }});
  kvbench::TReport report("bench_grid");
  report.Ratio("one screen of " + std::to_string(large.Grid->VisibleRowCount()) + " rows x " +
                   std::to_string(large.Grid->Columns()->Count()) + " columns, 1,000,000 records",
               s[1], s[0], "1,000 records", 1.5);
  report.Figure("  drawing calls per screen", std::to_string(b.Calls / paints) + " and " + std::to_string(a.Calls / paints),
                static_cast<double>(b.Calls), static_cast<double>(a.Calls), "the same", 1.0);
  return report.Finish();
}
