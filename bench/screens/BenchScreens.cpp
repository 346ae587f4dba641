// The desktop's painting figures, on the desktop backend with SDL's
// offscreen video driver: a full repaint of a form holding an edit box and a
// 40-row grid (painted on the window's raster canvas, copied into its texture
// and presented), from a 1,000-record dataset and from a 1,000,000-record
// one — the grid reads only the records on screen, so the two must cost the
// same (the floor allows 1.5x) — and the repaint after one keystroke in the
// edit box, which paints only the box: at most a tenth of the full repaint.
// Best of five runs of many paints each.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/GridStage.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/controls/Edit.h"
#include "platform/forms/InputSynthesis.h"

namespace {

struct TStage {
  kv_bench::TGridStage Grid;
  TEdit* Edit = nullptr;
  TForm* Form() const { return Grid.Form.get(); }
};

// The grid below an edit box on a shown form, painted once.
TStage Stage(int n) {
  TStage s{kv_bench::GridStage(n, 8, 36)};
  TForm* f = s.Form();
  f->Font()->SetName("宋体");
  f->Font()->SetHeight(-12);
  f->SetBounds(20, 20, s.Grid.Grid->Width() + 24, s.Grid.Grid->Top() + s.Grid.Grid->Height() + 40);
  s.Edit = new TEdit(f);
  s.Edit->SetParent(f);
  s.Edit->SetBounds(8, 8, 200, 21);
  f->Show();
  s.Edit->SetFocus();
  DesktopBackend()->PaintInvalid();
  return s;
}

template <class F>
double BestSecondsEach(int Times, F Each) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    double total = 0;
    for (int i = 0; i < Times; ++i) total += Each(i);
    best = std::min(best, total / Times);
  }
  return best;
}

double FullRepaint(TStage& s) {
  return BestSecondsEach(40, [&](int) {
    s.Form()->Invalidate();
    const auto t0 = std::chrono::steady_clock::now();
    DesktopBackend()->PaintInvalid();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
}

double KeystrokeRepaint(TStage& s) {
  return BestSecondsEach(200, [&](int i) {
    if (i % 40 == 0) {
      s.Edit->SetText("");
      DesktopBackend()->PaintInvalid();
    }
    InputSynthesis::TypeText(i % 2 == 0 ? "甲" : "x");
    const auto t0 = std::chrono::steady_clock::now();
    DesktopBackend()->PaintInvalid();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  });
}

}  // namespace

int main() {
  TDesktopOptions options;
  options.VideoDriver = "offscreen";
  options.Scale = 1;
  options.Fonts = &PinnedFontMetrics();
  std::string why;
  if (!InstallDesktopBackend(options, &why)) {
    std::printf("  the desktop backend cannot start: %s\n", why.c_str());
    return 1;
  }
  double small = 0, large = 0, key = 0;
  {
    TStage s = Stage(1000);
    small = FullRepaint(s);
    key = KeystrokeRepaint(s);
  }
  {
    TStage s = Stage(1000000);
    large = FullRepaint(s);
  }
  SetBackend(nullptr);
  const bool flat = large <= 1.5 * small;
  const bool local = key <= small / 10;
  std::printf("a form with an edit box and a 40-row grid of 10 columns on the desktop backend (offscreen), best of 5\n");
  std::printf("  full repaint: 1,000 records %.0f us   1,000,000 records %.0f us   ratio %.2f   floor: at most 1.5  %s\n",
              small * 1e6, large * 1e6, large / small, flat ? "ok" : "MISSED");
  std::printf("  repaint after a keystroke in the edit box: %.0f us, %.3f of the full repaint   floor: at most 0.1  %s\n",
              key * 1e6, key / small, local ? "ok" : "MISSED");
  return flat && local ? 0 : 1;
}
