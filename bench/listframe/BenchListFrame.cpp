// The list frame's figures, each printed beside the floor it must meet:
//   1. select all (a click on the "_Select" title) over 1,000,000 records
//      within 15x the time over 100,000;
//   2. a Shift range over 1,000,000 records within 15x a range over 100,000;
//   3. pruning 1,000,000 selected keys after a reload (a tenth of the
//      records gone) within 15x pruning 100,000; the dataset locates through
//      its key index, so no key rescans the records (the dataset's own
//      locates of the same keys are printed beside it: they are most of it);
//   4. one screen painted with multi-select (half of the records selected,
//      OnCanSelect refusing some) and verification on within 1.5x the same
//      screen with both off: the same columns, laid out by the same
//      configuration strings, so the same cells are painted either way.
// The two paths of each figure run alternately on the same warm heap and the
// medians are compared, with the spread of the runs beside them. A small
// driver, so that the output is just these lines; it exits non-zero when a
// floor is missed.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "host/kvfa/psADOData.h"
#include "host/kvlib/VariantList.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/base/DateTime.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Canvas.h"
#include "platform/grid/DBGridEh.h"

namespace {

// Fee settlement day records 1 … n; every tenth one is missing when Thinned (a reload after deletions).
TRecordsetPtr Records(int n, bool Thinned = false) {
  auto rs = TRecordset::Create({{"L_ID", adInteger},
                                {"L_ZTBH", adInteger},
                                {"L_FYLB", adInteger},
                                {"L_JSFS", adInteger},
                                {"D_JSRQ", adDBTimeStamp},
                                {"L_TXTS", adInteger},
                                {"state", adInteger},
                                {"VC_LLR", adVarWChar, 20},
                                {"VC_FHR", adVarWChar, 20}});
  const TDateTime base = EncodeDate(2024, 1, 1);
  const int fylb[] = {1, 2, 3, 99};
  for (int i = 1; i <= n; ++i) {
    if (Thinned && i % 10 == 0) continue;
    rs->AddRow({i, 1000 + i % 7, fylb[i % 4], 1 + i % 3, Variant::FromDate(base + i % 366), i % 30, i % 6,
                "u" + std::to_string(i % 50), "u" + std::to_string(i % 40)});
  }
  return rs;
}

// A descendant as the record list builds one: an indexed dataset, columns by configuration strings.
class TBenchListFrame : public TBaseListFrame {
  KV_CLASS(TBenchListFrame, TBaseListFrame)

 public:
  explicit TBenchListFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}
  void Create() override {
    inherited::Create();
    Data = new TpsADOData(this);
    Data->SetIndexFields("L_ID");
    SetOnRefresh(TRefreshEvent::Bind<&TBenchListFrame::LoadRows>(this));
    const char* layout[][2] = {{"L_ID", "width=50;title=编号"},       {"L_ZTBH", "width=60;title=账套"},
                               {"L_FYLB", "width=70;title=费用类别"},  {"L_JSFS", "width=70;title=结算方式"},
                               {"D_JSRQ", "width=80;title=结算日期"},  {"L_TXTS", "width=60;title=提醒天数"}};
    for (auto& [field, config] : layout) ApplyColumnConfig(FindColumn(field, true), config);
    FindColumn("L_FYLB", false)->KeyList()->SetCommaText("1,2,3,99");
    FindColumn("L_FYLB", false)->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  }
  void LoadRows(TDataSet*& ADataSet) {
    Data->SetRecordset(Next);
    ADataSet = Data;
  }
  TColumnEh* SelectColumn() { return FindColumn("_Select", false); }

  TpsADOData* Data = nullptr;
  TRecordsetPtr Next;  // what the next reload binds
};

KV_IMPLEMENT_CLASS(TBenchListFrame) {}

struct TStage {
  std::unique_ptr<TForm> Form;
  TBenchListFrame* Frame = nullptr;
};

TStage Stage(TRecordsetPtr Rows, int Width = 640, int Height = 480) {
  TStage s;
  s.Form.reset(New<TForm>(nullptr));
  s.Form->SetBounds(0, 0, Width, Height);
  s.Frame = New<TBenchListFrame>(s.Form.get());
  s.Frame->SetParent(s.Form.get());
  s.Frame->SetAlign(alClient);
  s.Frame->Next = std::move(Rows);
  s.Frame->RefreshList();
  return s;
}

// Tallies the drawing calls by primitive and draws nothing.
class TTallyCanvas : public TCanvas {
 public:
  std::array<long, 7> Tally{};
  long Total() const {
    long n = 0;
    for (long t : Tally) n += t;
    return n;
  }

 protected:
  void DoFillRect(const TRect&) override { ++Tally[0]; }
  void DoFrameRect(const TRect&) override { ++Tally[1]; }
  void DoRectangle(const TRect&) override { ++Tally[2]; }
  void DoLine(TPoint, TPoint) override { ++Tally[3]; }
  void DoText(int, int, const std::string&, const TRect*, std::uint32_t) override { ++Tally[4]; }
  void DoFrameControl(const TRect&, std::uint32_t, std::uint32_t) override { ++Tally[5]; }
  void DoDraw(const TRect&, const TBitmap&) override { ++Tally[6]; }
};

// 1. Select all through the "_Select" title.
TPath SelectAll(TStage& s) {
  TBenchListFrame* f = s.Frame;
  f->SetMultiSelect(true);
  return {[f] { f->SelectedKeys->Clear(); }, [f] { f->GridTitleClick(f->SelectColumn()); }};
}

// 2. A Shift+left press on the last record with the anchor on the first.
TPath ShiftRange(TStage& s) {
  TBenchListFrame* f = s.Frame;
  f->SetMultiSelect(true);
  const TRect cell = f->DBGridEh1->CellRect(f->FindColumn("L_ID", false)->Index() + 1, 1);
  return {[f] {
            f->AnchorRecNo = 1;
            f->Data->SetRecNo(f->Data->RecordCount());
          },
          [f, cell] { f->GridMouseDown(f->DBGridEh1, mbLeft, {ssShift, ssLeft}, cell.Left + 2, cell.Top + 2); }};
}

// 3. Every record selected, then the reload's records (a tenth fewer) prune the selection.
TPath Prune(TStage& s, int n) {
  TBenchListFrame* f = s.Frame;
  f->SetMultiSelect(true);
  const TRecordsetPtr all = f->Data->Recordset();
  const TRecordsetPtr thinned = Records(n, true);
  return {[f, all, thinned] {
            f->Data->SetRecordset(all);
            f->SelectedKeys->Clear();
            f->GridTitleClick(f->SelectColumn());
            f->Data->SetRecordset(thinned);
          },
          [f] { f->PruneSelection(); }};
}

// The floor of pruning: the dataset's own locates of the same keys, last to first.
TPath DatasetLocates(TStage& s, int n) {
  TBenchListFrame* f = s.Frame;
  const TRecordsetPtr thinned = Records(n, true);
  return {[f, thinned] { f->Data->SetRecordset(thinned); },
          [f, n] {
            f->Data->DisableControls();
            for (int id = n; id >= 1; --id) f->Data->TDataSet::Locate("L_ID", id, TLocateOptions{loCaseInsensitive});
            f->Data->EnableControls();
          }};
}

// 4. One screen, both modes on or off; the same columns either way.
void LayOut(TBenchListFrame* f, bool Modes) {
  f->Data->SetRecNo(500);
  if (Modes) {
    f->SetMultiSelect(true);
    for (int i = 1; i <= 1000; i += 2) f->SelectedKeys->Add(i);
    f->SetVerifyEnabled(true);
    return;
  }
  // Laid out without the modes: a check-box column and the coded state first, the users last.
  f->ApplyColumnConfig(f->FindColumn("_Select", true), "Width=30;Title=选择;Checkbox=true;Index=0");
  TColumnEh* state = f->FindColumn("state", true);
  f->ApplyColumnConfig(state, "Width=30;Title=状态;align=center;Index=1");
  state->KeyList()->SetCommaText("0,1,2,3,4,5");
  state->PickList()->SetCommaText("未复核,复核,新增,修改,删除,作废");
  f->ApplyColumnConfig(f->FindColumn("VC_LLR", true), "Width=60;Title=修改人");
  f->ApplyColumnConfig(f->FindColumn("VC_FHR", true), "Width=60;Title=复核人");
  f->DBGridEh1->SetFrozenCols(2);
}

int CellsOnScreen(TDBGridEh* Grid) {
  int cells = 0;
  for (int c = 0; c < Grid->Columns()->Count(); ++c)
    if (!IsRectEmpty(Grid->CellRect(c + 1, 1))) cells += Grid->VisibleRowCount();
  return cells;
}

constexpr int kPaints = 200;

TPath PaintScreen(TStage& s, TTallyCanvas& Canvas) {
  TDBGridEh* grid = s.Frame->DBGridEh1;
  return {[&Canvas] { Canvas.Tally = {}; },
          [grid, &Canvas] {
            for (int i = 0; i < kPaints; ++i) grid->PaintTo(&Canvas, 0, 0);
          }};
}

}  // namespace

int main() {
  bool all = true;
  std::printf("list frame, records as the fee settlement day list loads them; medians of interleaved runs\n");
  std::printf("(spread: slowest / fastest run)\n\n");
  std::printf("%-44s %22s %22s\n", "", "100,000", "1,000,000");
  {
    TStage small = Stage(Records(100000)), large = Stage(Records(1000000));
    all &= Report("select all by the title of _Select", Interleaved(SelectAll(small), SelectAll(large), 5), 15, 1e3,
                  "ms");
  }
  {
    TStage small = Stage(Records(100000)), large = Stage(Records(1000000));
    all &= Report("Shift range from the first to the last record",
                  Interleaved(ShiftRange(small), ShiftRange(large), 5), 15, 1e3, "ms");
  }
  {
    TStage small = Stage(Records(100000)), large = Stage(Records(1000000));
    const TFigures pruning = Interleaved(Prune(small, 100000), Prune(large, 1000000), 5);
    all &= Report("pruning every key after a reload (10% gone)", pruning, 15, 1e3, "ms");
    const int keptSmall = small.Frame->SelectedKeys->Count(), keptLarge = large.Frame->SelectedKeys->Count();
    const bool pruned = keptSmall == 90000 && keptLarge == 900000;
    std::printf("  keys kept: %d and %d (must be 90,000 and 900,000)  %s\n", keptSmall, keptLarge,
                pruned ? "ok" : "MISSED");
    all &= pruned;
    const TFigures bare = Interleaved(DatasetLocates(small, 100000), DatasetLocates(large, 1000000), 5);
    std::printf("  the dataset's own locates of those keys: %.1f ms and %.1f ms (ratio %.2f); pruning adds %.0f%% and %.0f%%\n",
                bare.A * 1e3, bare.B * 1e3, bare.B / bare.A, 100 * (pruning.A / bare.A - 1), 100 * (pruning.B / bare.B - 1));
  }
  {
    TStage off = Stage(Records(1000), 640, 520), on = Stage(Records(1000), 640, 520);
    LayOut(off.Frame, false);
    LayOut(on.Frame, true);
    auto refuseSevenths = [](const Variant& NodeID, bool& CanSelect) { CanSelect = NodeID.AsInteger() % 7 != 0; };
    on.Frame->SetOnCanSelect(TCanSelectEvent::Of(refuseSevenths));
    TTallyCanvas offCanvas, onCanvas;
    std::printf("\n%-44s %22s %22s\n", "", "modes off", "modes on");
    all &= Report("one screen, multi-select and verification",
                  Interleaved(PaintScreen(off, offCanvas), PaintScreen(on, onCanvas), 9), 1.5, 1e6 / kPaints, "us");
    const bool same = CellsOnScreen(off.Frame->DBGridEh1) == CellsOnScreen(on.Frame->DBGridEh1);
    std::printf("  data cells on screen: %d and %d; drawing calls per screen: %ld and %ld  %s\n",
                CellsOnScreen(off.Frame->DBGridEh1), CellsOnScreen(on.Frame->DBGridEh1), offCanvas.Total() / kPaints,
                onCanvas.Total() / kPaints, same ? "ok" : "MISSED");
    all &= same;
  }
  std::printf("\n%s\n", all ? "all figures meet their floors" : "SOME FIGURES MISS THEIR FLOORS");
  return all ? 0 : 1;
}
