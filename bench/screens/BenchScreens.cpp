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

#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/backend/desktop/PangoFontMetrics.h"
#include "platform/base/DateTime.h"
#include "platform/controls/Edit.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/forms/InputSynthesis.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

const char* kNames[8] = {"L_ID", "L_ZTBH", "L_FYLB", "L_JSFS", "D_JSRQ", "L_TXTS", "state", "VC_LLR"};

TRecordsetPtr Records(int n) {
  std::vector<TColumnDef> c(8);
  for (int i = 0; i < 8; ++i) c[std::size_t(i)] = {kNames[i], adInteger};
  c[4].Type = adDBTimeStamp;
  c[7] = {"VC_LLR", adVarWChar, 20};
  auto rs = TRecordset::Create(c);
  const TDateTime base = EncodeDate(2024, 1, 1);
  const int fylb[] = {1, 2, 3, 99};
  for (int i = 0; i < n; ++i)
    rs->AddRow({i + 1, 1000 + i % 7, fylb[i % 4], 1 + i % 3, Variant::FromDate(base + i % 366), i % 30, i % 6,
                "用户" + std::to_string(i % 50)});
  return rs;
}

struct TStage {
  std::unique_ptr<TForm> Form;
  TEdit* Edit = nullptr;
  TDBGridEh* Grid = nullptr;
};

TStage Stage(int n) {
  TStage s;
  s.Form.reset(New<TForm>(nullptr));
  s.Form->Font()->SetName("宋体");
  s.Form->Font()->SetHeight(-12);
  s.Form->SetBounds(20, 20, 700, 760);
  auto* data = new TADODataSet(s.Form.get());
  data->SetRecordset(Records(n));
  auto* source = new TDataSource(s.Form.get());
  source->SetDataSet(data);
  s.Edit = new TEdit(s.Form.get());
  s.Edit->SetParent(s.Form.get());
  s.Edit->SetBounds(8, 8, 200, 21);
  s.Grid = new TDBGridEh(s.Form.get());
  s.Grid->SetParent(s.Form.get());
  s.Grid->SetDataSource(source);
  for (int i = 0; i < 8; ++i) {
    TColumnEh* c = s.Grid->Columns()->Add();
    c->SetFieldName(kNames[i]);
    c->SetWidth(80);
  }
  s.Grid->Columns()->Items(2)->KeyList()->SetCommaText("1,2,3,99");
  s.Grid->Columns()->Items(2)->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  s.Grid->Columns()->Items(6)->KeyList()->SetCommaText("0,1,2,3,4,5");
  s.Grid->Columns()->Items(6)->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  // Exactly 40 rows on screen.
  const int dataTop = s.Grid->CellRect(0, 1).Top;
  const int pitch = s.Grid->CellRect(0, 2).Top - dataTop;
  s.Grid->SetBounds(8, 36, s.Grid->CellRect(1, 0).Left + 8 * 81, dataTop + 40 * pitch);
  data->SetRecNo(n / 2);
  s.Form->Show();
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
    s.Form->Invalidate();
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
  std::printf("a form with an edit box and a 40-row grid, 700 x 760, on the desktop backend (offscreen), best of 5\n");
  std::printf("  full repaint: 1,000 records %.0f us   1,000,000 records %.0f us   ratio %.2f   floor: at most 1.5  %s\n",
              small * 1e6, large * 1e6, large / small, flat ? "ok" : "MISSED");
  std::printf("  repaint after a keystroke in the edit box: %.0f us, %.3f of the full repaint   floor: at most 0.1  %s\n",
              key * 1e6, key / small, local ? "ok" : "MISSED");
  return flat && local ? 0 : 1;
}
