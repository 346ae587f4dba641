// The grid's painting figure: one screen of 40 rows × 10 columns painted
// from a 1,000-record dataset and from a 1,000,000-record one, the cursor in
// the middle of each, printed side by side. The grid only reads the records
// on screen, so the two must cost the same (the floor allows 1.5x for noise).
// A small driver (best of five runs of 200 paints each) onto a canvas that
// only counts what it is asked to draw.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/GridStage.h"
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

using TStage = kv_bench::TGridStage;

double SecondsPerScreen(TStage& s, long& calls) {
  TCountingCanvas canvas;
  const int paints = 200;
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    canvas.Calls = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i) s.Grid->PaintTo(&canvas, 0, 0);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / paints);
  }
  calls = canvas.Calls / paints;
  return best;
}

}  // namespace

int main() {
  TStage small = kv_bench::GridStage(1000);
  TStage large = kv_bench::GridStage(1000000);
  long smallCalls = 0, largeCalls = 0;
  const double a = SecondsPerScreen(small, smallCalls);
  const double b = SecondsPerScreen(large, largeCalls);
  const bool ok = b <= 1.5 * a && smallCalls == largeCalls;
  std::printf("one grid screen of %d rows x %d columns, cursor in the middle, best of 5 x 200 paints\n",
              large.Grid->VisibleRowCount(), large.Grid->Columns()->Count());
  std::printf("  1,000 records: %.1f us   1,000,000 records: %.1f us   ratio %.2f   floor: at most 1.5  %s\n",
              a * 1e6, b * 1e6, b / a, ok ? "ok" : "MISSED");
  std::printf("  drawing calls per screen: %ld and %ld (must be equal)\n", smallCalls, largeCalls);
  return ok ? 0 : 1;
}
