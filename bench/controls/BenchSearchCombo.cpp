// The searchable value combo box's figure: one keystroke in local mode over
// 100,000 records — the WM_CHAR through the message loop, the filter over
// both display fields, the list of 100 entries and one paint of the open
// list — within 3x the dataset's bare filter on the same text. The two run
// by turns on the same warm heap and their medians are compared. A small
// driver, so that the output is just these lines; it exits non-zero when the
// figure misses its floor or the keystroke lists the wrong entries.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/controls/kvComboBoxValueEn.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/ComboListWindow.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

constexpr int kRecords = 100'000;
constexpr int kRounds = 15;

// Funds with codes F000001 … and names of which one in thirteen holds "ab".
TRecordsetPtr Funds() {
  auto rs = TRecordset::Create({{"L_ID", adInteger}, {"VC_DM", adVarWChar, 20}, {"VC_MC", adVarWChar, 60}});
  const char* words[] = {"ab", "cd", "ef", "gh", "ij", "kl", "mn", "op", "qr", "st", "uv", "wx", "yz"};
  const char* names[] = {"南方", "华夏", "易方达", "嘉实", "博时", "广发", "汇添富"};
  char code[16];
  for (int i = 1; i <= kRecords; ++i) {
    std::snprintf(code, sizeof code, "F%06d", i);
    rs->AddRow({i, code, std::string(names[i % 7]) + words[i % 13] + "成长" + std::to_string(i % 97)});
  }
  return rs;
}

// Seconds of Work, after an untimed Prepare.
double Time(const std::function<void()>& Prepare, const std::function<void()>& Work) {
  Prepare();
  const auto start = std::chrono::steady_clock::now();
  Work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> Runs) {
  std::sort(Runs.begin(), Runs.end());
  return Runs[Runs.size() / 2];
}

}  // namespace

int main() {
  const TRecordsetPtr records = Funds();
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(0, 0, 400, 300);
  auto* box = new TkvComboBoxValueEn(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 260, 21);
  box->SetKeyField("L_ID");
  box->SetDisplayFields({"VC_DM", "VC_MC"});
  box->SetConnecttDBQuery(false);
  box->SetLocalRecordset(records);
  form->Show();
  box->SetFocus();

  // The bare filter runs on a view of its own over the same rows.
  std::unique_ptr<TADODataSet, TObjectDeleter> bare(new TADODataSet(nullptr));
  bare->SetRecordset(records->Clone());
  bare->SetFiltered(true);
  const std::string filter = "(VC_DM like '%ab%') or (VC_MC like '%ab%')";

  TRecordingCanvas canvas;
  std::vector<double> keystroke, filtering;
  for (int round = 0; round < kRounds; ++round) {
    keystroke.push_back(Time(
        [&] {
          box->SetText("a");
          box->SetSelStart(1);
          canvas.Clear();
        },
        [&] {
          Headless::TypeText("b");
          Headless::PaintControl(box->ListWindow(), &canvas);
        }));
    filtering.push_back(Time([&] { bare->SetFilter(""); }, [&] { bare->SetFilter(filter); }));
  }

  const bool listed = box->Items()->Count() == 100 && box->ItemIndex() == 0 && box->Text() == "ab" &&
                      box->SearchDataSet()->Filter() == filter && canvas.FindText(box->Items()->Strings(0)) != nullptr;
  const double key = Median(keystroke), floor = Median(filtering);
  const double ratio = key / floor;
  std::printf("searchable combo box, local mode, %d records, %d matching \"ab\"; medians of %d interleaved runs\n",
              kRecords, bare->RecordCount(), kRounds);
  std::printf("  one keystroke (filter, list of 100, paint)  %8.2f ms\n", key * 1e3);
  std::printf("  bare filter of the dataset                  %8.2f ms\n", floor * 1e3);
  std::printf("  ratio %.2fx (floor 3x)%s%s\n", ratio, ratio <= 3 ? "" : "  MISSED",
              listed ? "" : "  WRONG ENTRIES");
  return ratio <= 3 && listed ? 0 : 1;
}
