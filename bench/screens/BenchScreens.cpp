// The desktop's painting figures, on the desktop backend with SDL's
// offscreen video driver: a full repaint of a form holding an edit box and a
// 40-row grid (painted on the window's raster canvas, copied into its texture
// and presented), from a 1,000-record dataset and from a 1,000,000-record
// one — the grid reads only the records on screen, so the two must cost the
// same (the floor allows 1.5x) — and the repaint after one keystroke in the
// edit box, which paints only the box: at most a tenth of the full repaint.
// The three are timed in the same rounds (see BenchKit.h).
#include <cstdio>
#include <string>

#include "BenchKit.h"
#include "GridStage.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/controls/Edit.h"
#include "platform/forms/InputSynthesis.h"

namespace {

struct TStage {
  kvbench::TGridStage Grid;
  TEdit* Edit = nullptr;
  TForm* Form() const { return Grid.Form.get(); }
};

// The grid below an edit box on a shown form, painted once.
TStage Stage(int n) {
  TStage s{kvbench::GridStage(n, 8, 36)};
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
  TDesktopBackend* desktop = DesktopBackend();
  kvbench::TReport report("bench_screens");
  {
    TStage small = Stage(1000);
    TStage large = Stage(1000000);
    int typed = 0;
    const auto s = kvbench::Interleave(
        kvbench::Rounds(31),
        {{[&] { small.Form()->Invalidate(); }, [&] { desktop->PaintInvalid(); }},
         {[&] { large.Form()->Invalidate(); }, [&] { desktop->PaintInvalid(); }},
         {[&] {
            // One keystroke; now and then the box is emptied (and painted) so the text stays short.
            if (++typed % 20 == 0) small.Edit->SetText("");
            small.Edit->SetFocus();
            desktop->PaintInvalid();
            InputSynthesis::TypeText(typed % 2 == 0 ? "甲" : "x");
          },
          [&] { desktop->PaintInvalid(); }}});
    report.Ratio("full repaint of a form with a 40-row grid, 1,000,000 records", s[1], s[0], "1,000 records", 1.5);
    report.Ratio("repaint after one keystroke in its edit box", s[2], s[0], "full repaint", 0.1);
  }
  SetBackend(nullptr);
  return report.Finish();
}
