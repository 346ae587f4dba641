// The main window's figures with 100,000 records of one account set, each
// printed beside the floor it must meet:
//   1. opening: the real plug-in's window made and shown, its list created,
//      the account set chosen and the records loaded through the embedded
//      server and the in-process transport (the call, the reply text, the
//      recordset, the dataset) and the grid painted once, within 3x of the
//      bare server call plus the bare XML parse of the same reply;
//   2. reloading the same list (F5) with a record deep in the list current
//      and two records selected, within the same bound; the cursor and the
//      selection must be where they were.
// The paths run alternately on the same warm heap and the medians are
// compared. A small driver, so that the output is just these lines; it exits
// non-zero when a floor is missed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchFigures.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvlib/kvDateTimePicker.h"
#include "host/kvlib/kvIniFile.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/backend/headless/Headless.h"
#include "platform/data/ADODataSet.h"
#include "platform/data/XmlRecordset.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/grid/Columns.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/Rtti.h"
#include "platform/win/DynLib.h"
#include "platform/win/MessageQueue.h"
#include "server/BusinessServer.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 5;
constexpr const char* kPassword = "bench-pw";
constexpr const char* kRequest = "<param FundID=\"1001\" BeginDate=\"1900-01-01\" EndDate=\"2100-12-31\"/>";

using TShowQavinPlus = TCustomForm* (*)(const char16_t*, std::int32_t, std::int32_t*);

[[noreturn]] void Fail(const std::string& Why) {
  std::fprintf(stderr, "%s\n", Why.c_str());
  std::exit(2);
}

// A server file with 100,000 records of 1001, entered as the editor enters
// them: monthly settlement days 1 … 25 of each fee category over 1,000
// months, and a user who may do everything with them.
struct TBenchServer {
  std::string Folder;
  TBusinessServer Server;

  TBenchServer() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kvfeeday-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
    Folder = pattern;
    TServerOptions options;
    options.SeedDemoData = false;
    std::string message;
    if (!Server.Open(Folder + "/kv.db", options, &message)) Fail(message);
    Server.AddAccountSet(1001, "示例基金", {"基金账套"});
    Server.AddUser("bench", "测试", kPassword);
    Server.Grant("bench", 1001, 7);
    Server.GrantForm("bench", "TFrmQAVIN_PLUS", 7);
    const TSession session = Server.OpenTrustedSession("bench").Session;
    for (const char* fee : {"1", "2", "3", "99"})
      for (int day = 1; day <= 25; ++day) {
        const std::string d = std::to_string(day), dd = (day < 10 ? "0" : "") + d;
        const TCallResult r = Server.Call(session, "QAVIN_PLUS_ADD",
                                          std::string("<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"") + fee +
                                              "\" Jsfs=\"2\" Txts=\"" + d + "\" sDate=\"1940-01-01\" eDate=\"2023-04-30\" sDay=\"" +
                                              d + "\" rqms=\"0\" stmpDay=\"" + dd + "\"/>");
        if (r.Result < 0) Fail(r.Message);
      }
    Server.Logout(session);
  }
  ~TBenchServer() {
    Server.Close();
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

template <class T>
T* Part(TComponent* Owner, const char* Name) {
  auto* part = dynamic_cast<T*>(Owner->FindComponent(Name));
  if (part == nullptr) Fail(std::string("no ") + Name);
  return part;
}

// The list frame of a window.
TCustomFrame* ListOf(TCustomForm* Window) {
  for (int i = 0; i < Window->ComponentCount(); ++i)
    if (Window->Components(i)->ClassName() == "TFramQAVIN_PLUS_List") return dynamic_cast<TCustomFrame*>(Window->Components(i));
  Fail("the window made no list");
}

TRecordingCanvas& Canvas() {
  static TRecordingCanvas canvas;
  return canvas;
}

// Opens a window as the user does with the whole period, loads 1001 and paints the grid.
TCustomForm* OpenAndLoad(TShowQavinPlus Show) {
  TCustomForm* window = Show(u"", 0, nullptr);
  window->SetBounds(0, 0, 1044, 529);
  window->Show();
  Headless::Pump();
  Part<TkvfDateTimePicker>(window, "dtBeginDate")->SetDateTime(EncodeDate(1900, 1, 1));
  Part<TkvfDateTimePicker>(window, "dtEndDate")->SetDateTime(EncodeDate(2100, 12, 31));
  SendMessage(window->Handle(), WM_USER + 570, 9999, 1001);
  Headless::Pump();
  Canvas().Clear();
  Headless::PaintControl(Part<TDBGridEh>(ListOf(window), "DBGridEh1"), &Canvas());
  return window;
}

TCustomADODataSet* DataOf(TCustomFrame* List) {
  return dynamic_cast<TCustomADODataSet*>(Part<TDataSource>(List, "dsData")->DataSet());
}

// Clicks the fee category cell of the row showing that record number.
void ClickRow(TCustomFrame* List, int RecNo, TShiftState Shift) {
  auto* grid = Part<TDBGridEh>(List, "DBGridEh1");
  int col = -1;
  for (int i = 0; i < grid->Columns()->Count(); ++i)
    if (grid->Columns()->Items(i)->FieldName() == "L_FYLB") col = i + (grid->Options().Contains(dgIndicator) ? 1 : 0);
  const TRect r = grid->CellRect(col, RecNo - grid->TopRecNo() + 1);
  if (!Headless::Click(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, Shift)) Fail("the grid took no click");
}

// The current record's key and what the window's rights handler answers for "edit": the selection.
std::string Position(TCustomFrame* List) {
  const auto rights = TMultiSelectAction::FromMethod(GetMethodProp(List, "MultiSelectAction"));
  Variant selects = Variant::Null();
  rights(List, selects, "edit");
  std::string out = "current " + VarToStr(DataOf(List)->FieldByName("L_ID")->Value()) + ", selected";
  if (selects.IsArray())
    for (int i = 1; i <= selects[0].AsInteger(); ++i) out += " " + VarToStr(selects[i]);
  return out;
}

}  // namespace

int main() {
  TBenchServer bench;
  bench.Server.SetDatabaseDate("2025-06-30");
  IniFilename = bench.Folder + "/kvhost.ini";  // none: the business date is the database date
  SetBusinessTransport(std::make_shared<TInProcessTransport>(bench.Server));
  std::string why;
  if (!LoginSession("bench", kPassword, why)) Fail(why);
  HMODULE plugin = LoadLibrary("libkvQAVIN_PLUS.so");
  if (plugin == nullptr) Fail(LastLibraryError().Message);
  auto show = reinterpret_cast<TShowQavinPlus>(GetProcAddress(plugin, "SHOW_QAVIN_PLUS"));
  const TSession session = bench.Server.OpenTrustedSession("bench").Session;

  std::printf("main window, %d records of one account set through the embedded server; medians of %d interleaved\n",
              kRows, kRounds);
  std::printf("runs (spread: slowest / fastest run)\n\n");
  std::printf("%-44s %22s %22s\n", "", "bare call and parse", "the window");
  bool all = true;

  TCustomForm* window = nullptr;
  std::size_t replyBytes = 0;
  const TPath bare{[] {}, [&] {
                     const TCallResult reply = bench.Server.Call(session, "QAVIN_PLUS_LIST", kRequest);
                     replyBytes = reply.Data.size();
                     TRecordsetPtr rows = LoadRecordsetFromXml(reply.Data, nullptr);
                     if (rows == nullptr || rows->RecordCount() != kRows) Fail("the bare reply holds no 100,000 records");
                   }};
  const TPath open{[&] { FreeObject(window); }, [&] { window = OpenAndLoad(show); }};
  bare.Work();  // the file's pages and the server's statements warm
  all &= Report("opening the window and loading the records", Interleaved(bare, open, kRounds), 3, 1e3, "ms");
  TCustomFrame* list = ListOf(window);
  if (DataOf(list)->RecordCount() != kRows) Fail("the window shows no 100,000 records");
  std::printf("  the reply: %.1f MB of XML\n", replyBytes / 1e6);

  // A record deep in the list current, it and the one above selected.
  DataOf(list)->SetRecNo(60000);
  Headless::Pump();
  ClickRow(list, 60000, {});
  ClickRow(list, 59999, {ssCtrl});
  const std::string before = Position(list);
  bool kept = true;
  const TPath reload{[] {}, [&] {
                       if (!Headless::PressKey(VK_F5)) Fail("F5 reached no window");
                       Canvas().Clear();
                       Headless::PaintControl(Part<TDBGridEh>(list, "DBGridEh1"), &Canvas());
                       kept &= Position(list) == before;
                     }};
  all &= Report("reloading the same list (F5)", Interleaved(bare, reload, kRounds), 3, 1e3, "ms");
  std::printf("  %s before, %s after  %s\n", before.c_str(), Position(list).c_str(), kept ? "ok" : "MISSED");
  all &= kept;

  FreeObject(window);
  LogoutSession();
  SetBusinessTransport(nullptr);
  FreeLibrary(plugin);
  std::printf("\n%s\n", all ? "all figures meet their floors" : "SOME FIGURES MISS THEIR FLOORS");
  return all ? 0 : 1;
}
