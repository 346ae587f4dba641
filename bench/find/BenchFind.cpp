// The find command's figures, each printed beside the floor it must meet:
//   1. a find with three conditions (提前提醒天数 大于 5, 结算日期 小于
//      2024-07-01, 费用类别 包含 管理: a number, a date and a coded column)
//      over 1,000,000 loaded records within 15x the same find over 100,000;
//   2. its cost per record within 5x of one MatchCondition call per
//      condition, made with the texts of the same records: the walk, the
//      reading of the fields and the deletes add little to the comparisons.
// The whole command runs as the user starts it: the real dialog (filled in
// its modal loop, as a test's hook fills it), the wait window, the dataset's
// own navigation and deletes. Each run gets fresh records, made before the
// clock starts. The two paths of each figure run alternately on the same
// warm heap and the medians are compared, with the spread of the runs beside
// them. A small driver, so that the output is just these lines; it exits
// non-zero when a floor is missed.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFigures.h"
#include "host/kvlib/kvComboBox.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvlib/kvUtils.h"
#include "module/listframe/BaseListFrame_Select.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/DateTime.h"
#include "platform/controls/CurrencyEdit.h"
#include "platform/controls/Edit.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

namespace {

const TDateTime kBase = EncodeDate(2024, 1, 1);
const int kFylb[] = {1, 2, 3, 99};
const char* const kFylbCaptions[] = {"管理费", "托管费", "投资顾问费", "其他费用"};

// Fee settlement day records 1 … n as the list loads them.
TRecordsetPtr Records(int n) {
  auto rs = TRecordset::Create({{"L_ID", adInteger},
                                {"L_ZTBH", adInteger},
                                {"L_FYLB", adInteger},
                                {"L_JSFS", adInteger},
                                {"D_JSRQ", adDBDate},
                                {"L_TXTS", adInteger},
                                {"state", adInteger},
                                {"VC_LLR", adVarWChar, 20}});
  for (int i = 1; i <= n; ++i)
    rs->AddRow({i, 1000 + i % 7, kFylb[i % 4], 1 + i % 3, Variant::FromDate(kBase + i % 366), i % 30, i % 6,
                "u" + std::to_string(i % 50)});
  return rs;
}

class TBenchFindFrame : public TBaseListFrame {
  KV_CLASS(TBenchFindFrame, TBaseListFrame)

 public:
  explicit TBenchFindFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}
  void Create() override {
    inherited::Create();
    Data = new TADODataSet(this);
    SetOnRefresh(TRefreshEvent::Bind<&TBenchFindFrame::LoadRows>(this));
    const char* layout[][2] = {{"L_ZTBH", "width=200;title=账套;align=left"},
                               {"L_FYLB", "width=80;title=费用类别;align=left"},
                               {"L_JSFS", "width=80;title=结算方式;align=left"},
                               {"D_JSRQ", "width=80;title=结算日期;align=center"},
                               {"L_TXTS", "width=100;title=提前提醒天数;align=center"}};
    for (auto& [field, config] : layout) ApplyColumnConfig(FindColumn(field, true), config);
    FindColumn("L_FYLB", false)->KeyList()->SetCommaText("1,2,3,99");
    FindColumn("L_FYLB", false)->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
    FindColumn("L_JSFS", false)->KeyList()->SetCommaText("1,2,3,99");
    FindColumn("L_JSFS", false)->PickList()->SetCommaText("按季结算,按月结算,一次性结算,自定义");
    SetLookField("L_ID");
    SetSortEnabled(true);
    SetMultiSelect(true);
  }
  void LoadRows(TDataSet*& ADataSet) {
    Data->SetRecordset(Next);
    ADataSet = Data;
  }

  TADODataSet* Data = nullptr;
  TRecordsetPtr Next;  // what the next reload binds
};

KV_IMPLEMENT_CLASS(TBenchFindFrame) {}

struct TStage {
  std::unique_ptr<TForm> Form;
  TBenchFindFrame* Frame = nullptr;
  int Records = 0;
  std::size_t Kept = 0;
};

std::unique_ptr<TStage> Stage(int n) {
  auto s = std::make_unique<TStage>();
  s->Records = n;
  s->Form.reset(New<TForm>(nullptr));
  s->Form->SetBounds(0, 0, 640, 480);
  s->Frame = New<TBenchFindFrame>(s->Form.get());
  s->Frame->SetParent(s->Form.get());
  s->Frame->SetAlign(alClient);
  return s;
}

// What the user enters in the open dialog: three rows, then OK.
void EnterThreeConditions(TCustomForm* Form) {
  auto* d = dynamic_cast<TSelectForm*>(Form);
  if (d == nullptr) return;
  auto row = [d](int Row, const char* Field, const char* Op) {
    if (Row > d->RowCount) d->ToolButton1Click(nullptr);
    d->RowControl<TkvComboBoxValue>("zd", Row)->SetValue(Field);  // its change sets the row up
    d->RowControl<TkvComboBoxValue>("tj", Row)->SetValue(Op);
  };
  row(1, "L_TXTS", "6");
  d->RowControl<TCurrencyEdit>("cEdit", 1)->SetValue(5);
  row(2, "D_JSRQ", "7");
  d->RowControl<TkvfDateTimePicker>("dEdit", 2)->SetDateTime(EncodeDate(2024, 7, 1));
  row(3, "L_FYLB", "4");
  d->RowControl<TEdit>("Edit", 3)->SetText("管理");
  d->SetModalResult(mrOk);
}

// 1. The find command over fresh records.
TPath Find(TStage& s) {
  TStage* stage = &s;
  return {[stage] {
            stage->Frame->Next = Records(stage->Records);
            stage->Frame->RefreshList();
          },
          [stage] {
            stage->Frame->acFindExecute(nullptr);
            stage->Kept = static_cast<std::size_t>(stage->Frame->Data->RecordCount());
          }};
}

// 2. The floor: one MatchCondition call per condition and record, with the
// texts those records give (made before the clock starts).
struct TTexts {
  std::vector<std::string> Days, Dates, Captions;
};

TTexts TextsOf(int n) {
  TTexts t;
  for (int i = 1; i <= n; ++i) {
    t.Days.push_back(std::to_string(i % 30));
    t.Dates.push_back(DateToStr(kBase + i % 366));
    t.Captions.push_back(kFylbCaptions[i % 4]);
  }
  return t;
}

TPath MatchCalls(const TTexts& Texts, std::size_t& Held) {
  return {[] {},
          [&Texts, &Held] {
            const std::string five = "5", july = kvDateToStr(EncodeDate(2024, 7, 1)), manage = "管理";
            const std::string greater = "6", less = "7", contains = "4";
            std::size_t held = 0;
            for (std::size_t i = 0; i < Texts.Days.size(); ++i) {
              held += TBaseListFrame::MatchCondition(five, Texts.Days[i], greater, false);
              held += TBaseListFrame::MatchCondition(july, Texts.Dates[i], less, true);
              held += TBaseListFrame::MatchCondition(manage, Texts.Captions[i], contains, false);
            }
            Held = held;
          }};
}

}  // namespace

int main() {
  // No settings file: nothing is restored or stored between the runs.
  IniFilename = "/nonexistent/kvhost.ini";
  TModalHookScope hook(&EnterThreeConditions);
  bool all = true;
  std::printf("find with three conditions (a number, a date, a coded column) over fee settlement day records;\n");
  std::printf("medians of interleaved runs (spread: slowest / fastest run)\n\n");

  auto small = Stage(100000), large = Stage(1000000);
  std::printf("%-44s %22s %22s\n", "", "100,000", "1,000,000");
  const TFigures scaling = Interleaved(Find(*small), Find(*large), 3);
  all &= Report("find, three conditions", scaling, 15, 1e3, "ms");
  // Every 4th record is 管理费; of those, days above 5 and dates before July.
  std::printf("  records kept: %zu and %zu\n", small->Kept, large->Kept);

  const TTexts texts = TextsOf(large->Records);
  std::size_t held = 0;
  const TFigures perRecord = Interleaved(MatchCalls(texts, held), Find(*large), 3);
  std::printf("\n%-44s %22s %22s\n", "", "3 MatchCondition calls", "find");
  all &= Report("per record", perRecord, 5, 1e9 / large->Records, "ns");
  std::printf("  (conditions held: %zu of %d)\n", held, 3 * large->Records);

  std::printf("\n%s\n", all ? "all figures meet their floors" : "SOME FIGURES MISS THEIR FLOORS");
  return all ? 0 : 1;
}
