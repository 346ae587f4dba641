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
#include "platform/base/DateTime.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Canvas.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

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

const char* kNames[10] = {"L_ID", "L_ZTBH", "L_FYLB", "L_JSFS", "D_JSRQ", "L_TXTS", "state", "VC_LLR", "N_JE", "VC_BZ"};

TRecordsetPtr Records(int n) {
  std::vector<TColumnDef> c(10);
  for (int i = 0; i < 10; ++i) c[std::size_t(i)] = {kNames[i], adInteger};
  c[4].Type = adDBTimeStamp;
  c[7] = {"VC_LLR", adVarWChar, 20};
  c[8].Type = adDouble;
  c[9] = {"VC_BZ", adVarWChar, 40};
  auto rs = TRecordset::Create(c);
  const TDateTime base = EncodeDate(2024, 1, 1);
  const int fylb[] = {1, 2, 3, 99};
  for (int i = 0; i < n; ++i)
    rs->AddRow({i + 1, 1000 + i % 7, fylb[i % 4], 1 + i % 3, Variant::FromDate(base + i % 366), i % 30, i % 6,
                "user" + std::to_string(i % 50), i * 1.25, "备注 " + std::to_string(i)});
  return rs;
}

struct TStage {
  std::unique_ptr<TForm> Form;
  TDBGridEh* Grid = nullptr;
  TADODataSet* Data = nullptr;
};

TStage Stage(int n) {
  TStage s;
  s.Form.reset(New<TForm>(nullptr));
  s.Data = new TADODataSet(s.Form.get());
  s.Data->SetRecordset(Records(n));
  auto* source = new TDataSource(s.Form.get());
  source->SetDataSet(s.Data);
  s.Grid = new TDBGridEh(s.Form.get());
  s.Grid->SetParent(s.Form.get());
  s.Grid->SetDataSource(source);
  for (int i = 0; i < 10; ++i) {
    TColumnEh* c = s.Grid->Columns()->Add();
    c->SetFieldName(kNames[i]);
    c->SetWidth(60);
  }
  s.Grid->Columns()->Items(2)->KeyList()->SetCommaText("1,2,3,99");
  s.Grid->Columns()->Items(2)->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  s.Grid->Columns()->Items(6)->KeyList()->SetCommaText("0,1,2,3,4,5");
  s.Grid->Columns()->Items(6)->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  // Exactly 40 rows and 10 columns on screen.
  const int dataLeft = s.Grid->CellRect(1, 0).Left;
  const int dataTop = s.Grid->CellRect(0, 1).Top;
  const int pitch = s.Grid->CellRect(0, 2).Top - dataTop;
  s.Grid->SetBounds(0, 0, dataLeft + 10 * (60 + 1), dataTop + 40 * pitch);
  s.Data->SetRecNo(n / 2);
  return s;
}

}  // namespace

int main() {
  TStage small = Stage(1000);
  TStage large = Stage(1000000);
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
