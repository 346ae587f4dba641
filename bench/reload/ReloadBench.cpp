// The reload a user waits for on the fee settlement day list, against the
// bare work beneath it, timed in the same rounds on the same warm heap:
//  1. the full reload of 100,000 and 1,000,000 records — "QAVIN_PLUS_LIST"
//     through BussinessMethod and the in-process transport, the reply,
//     XmlToRecordSet, the dataset and the grid's first paint: at most 2x the
//     bare SQLite query of the same rows plus a bare pugixml parse of the reply;
//  2. the peak memory of the 1,000,000-record reload, in a fresh process: at
//     most 4x the reply text plus the recordset's own size, and, beside the
//     recordset, never more than one copy of the reply (at most 1.5x it);
//  3. the list frame's reload (TBaseListFrame::RefreshNode, relocating and
//     pruning the selection) over 100,000 rows with 4,000 selected keys: at
//     most 1.2x the same reload with none.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "BenchKit.h"
#include "BenchServer.h"
#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "module/listframe/Base_ListFrame.h"
#include "platform/backend/headless/Headless.h"
#include "platform/data/ADODataSet.h"
#include "platform/forms/Form.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

using namespace kvbench;

namespace {

constexpr const char* kPassword = "bench-password";
constexpr const char* kQuery =
    "SELECT L_ID, L_ZTBH, L_FYLB, L_JSFS, D_JSRQ, L_TXTS, state, VC_LLR, VC_FHR FROM qavin_plus "
    "WHERE D_JSRQ BETWEEN ? AND ? AND L_ZTBH IN (?) ORDER BY L_ZTBH, L_FYLB, D_JSRQ";

std::string listRequest(int fund) {
  return "<param FundID=\"" + std::to_string(fund) + "\" BeginDate=\"1900-01-01\" EndDate=\"9999-12-31\"/>";
}

// Account set 1001 with 1,000,000 records and 1002 with 100,000.
void buildFile(const std::string& file) {
  {
    TBusinessServer server;
    OpenBenchServer(server, file, {1001, 1002}, kPassword);
  }
  AddBenchRecords(file, 1001, 1000000);
  AddBenchRecords(file, 1002, 100000);
}

// The server behind BussinessMethod, as the host program installs it.
struct TConnection {
  TBusinessServer Server;
  explicit TConnection(const std::string& file) {
    std::string message;
    if (!Server.Open(file, &message)) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::exit(2);
    }
    auto transport = std::make_shared<TInProcessTransport>(Server);
    if (!transport->Login("bench", kPassword, message)) {
      std::fprintf(stderr, "login: %s\n", message.c_str());
      std::exit(2);
    }
    SetBusinessTransport(transport);
  }
  ~TConnection() { SetBusinessTransport(nullptr); }
};

// Lays out the list's five columns with the captions of its codes.
void listColumns(TDBGridEh* grid, const std::function<TColumnEh*(const char*)>& column) {
  const char* fields[] = {"L_ZTBH", "L_FYLB", "L_JSFS", "D_JSRQ", "L_TXTS"};
  const int widths[] = {200, 80, 80, 80, 100};
  for (int i = 0; i < 5; ++i) column(fields[i])->SetWidth(widths[i]);
  (void)grid;
  TColumnEh* fylb = column("L_FYLB");
  fylb->KeyList()->SetCommaText("1,2,3,99");
  fylb->PickList()->SetCommaText("管理费,托管费,投资顾问费,其他费用");
  TColumnEh* jsfs = column("L_JSFS");
  jsfs->KeyList()->SetCommaText("1,2,3,99");
  jsfs->PickList()->SetCommaText("按季结算,按月结算,一次性结算,自定义");
  TColumnEh* ztbh = column("L_ZTBH");
  ztbh->KeyList()->SetCommaText("0,1001,1002");
  ztbh->PickList()->SetCommaText("公用账套,1001_账套1001,1002_账套1002");
}

// A form with the list's grid over a dataset, the way the record list shows it.
struct TListView {
  std::unique_ptr<TForm> Form;
  TADODataSet* Data = nullptr;
  TDBGridEh* Grid = nullptr;
  TRecordingCanvas Canvas;

  TListView() {
    Form.reset(New<TForm>(nullptr));
    Form->SetBounds(0, 0, 800, 600);
    Data = new TADODataSet(Form.get());
    Data->SetEnableBCD(false);
    auto* source = new TDataSource(Form.get());
    source->SetDataSet(Data);
    Grid = new TDBGridEh(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetAlign(alClient);
    Grid->SetDataSource(source);
    listColumns(Grid, [&](const char* field) {
      TColumnEh* c = Grid->Columns()->Add();
      c->SetFieldName(field);
      return c;
    });
  }

  // Call, reply, recordset, dataset, first paint; answers the reply's size.
  std::size_t Reload(const std::string& request) {
    Variant data;
    std::string message;
    if (BussinessMethod("QAVIN_PLUS_LIST", request, data, message) < 0) {
      std::fprintf(stderr, "QAVIN_PLUS_LIST: %s\n", message.c_str());
      std::exit(2);
    }
    std::string scratch;
    const std::size_t bytes = VarToStrView(data, scratch).size();
    TRecordsetPtr rs = XmlToRecordSet(data);
    data = Variant();  // the reply is done with
    if (rs) Data->SetRecordset(std::move(rs));
    Canvas.Clear();
    Headless::PaintControl(Grid, &Canvas);
    if (Canvas.Count() == 0) std::exit(2);
    return bytes;
  }
};

// The record list's loading on the generic frame: the frame reloads,
// relocates and prunes its selection itself.
class TReloadFrame : public TBaseListFrame {
  KV_CLASS(TReloadFrame, TBaseListFrame)

 public:
  explicit TReloadFrame(TComponent* AOwner) : TBaseListFrame(AOwner) {}
  void Create() override {
    inherited::Create();
    Data = new TADODataSet(this);
    Data->SetEnableBCD(false);
    listColumns(DBGridEh1, [&](const char* field) { return FindColumn(field, true); });
    SetLookField("L_ID");
    SetOnRefresh(TRefreshEvent::Bind<&TReloadFrame::LoadRows>(this));
    SetSortEnabled(true);
    SetMultiSelect(true);
  }
  void LoadRows(TDataSet*& ADataSet) {
    Variant data;
    std::string message;
    if (BussinessMethod("QAVIN_PLUS_LIST", Request, data, message) < 0) std::exit(2);
    if (TRecordsetPtr rs = XmlToRecordSet(data)) {
      data = Variant();
      Data->SetRecordset(std::move(rs));
    }
    ADataSet = Data;
  }
  TADODataSet* Data = nullptr;
  std::string Request;
};

}  // namespace

KV_IMPLEMENT_CLASS(TReloadFrame) {}

namespace {

// The peak of one 1,000,000-record reload in this fresh process: prints
// "reply recordset peak" in bytes.
int memoryChild(const std::string& file) {
  TConnection connection(file);
  TListView view;
  const std::size_t before = CurrentRss();
  if (!ResetPeakRss()) return 2;
  const std::size_t reply = view.Reload(listRequest(1001));
  const std::size_t peak = PeakRss() - before;
  std::printf("%zu %zu %zu\n", reply, view.Data->Recordset()->MemoryBytes(), peak);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return memoryChild(argv[2]);

  const char* tmp = getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-reload-XXXXXX";
  if (!mkdtemp(folder.data())) return 2;
  const std::string file = folder + "/kv.db";
  buildFile(file);
  TReport report("bench_reload");
  const int rounds = Rounds(5);

  // 2. Memory first, in a process of its own with a fresh heap.
  {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    const std::string command = std::string("'") + self + "' --memory '" + file + "'";
    double reply = 0, recordset = 0, peak = 0;
    if (FILE* child = popen(command.c_str(), "r")) {
      if (std::fscanf(child, "%lf %lf %lf", &reply, &recordset, &peak) != 3) peak = 0;
      pclose(child);
    }
    if (peak <= 0) {
      report.Note("peak memory of the 1,000,000-record reload", "not measured (no resettable peak RSS)");
    } else {
      report.Figure("peak memory, 1,000,000-record reload",
                    "+" + Mb(peak) + " for " + Mb(reply) + " reply + " + Mb(recordset) + " recordset", peak,
                    reply + recordset, "reply + recordset", 4.0);
      report.Figure("  beside the recordset", "+" + Mb(peak - recordset), peak - recordset, reply, "one reply", 1.5);
    }
  }

  TConnection connection(file);

  // 1. The full reload against the bare query and the bare parse.
  for (int fund : {1002, 1001}) {
    const int rows = fund == 1001 ? 1000000 : 100000;
    const std::string request = listRequest(fund);
    TListView view;
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(bare, kQuery, -1, &q, nullptr);
    sqlite3_bind_text(q, 1, "1900-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(q, 2, "9999-12-31", -1, SQLITE_STATIC);
    sqlite3_bind_int(q, 3, fund);
    std::string reply;
    {
      Variant data;
      std::string message;
      BussinessMethod("QAVIN_PLUS_LIST", request, data, message);
      reply = VarToStr(std::move(data));
    }
    std::string copy;
    pugi::xml_document doc;
    long long sum = 0;
    auto s = Interleave(fund == 1001 ? rounds : rounds * 2,
                        {[&] {
                           sqlite3_reset(q);
                           while (sqlite3_step(q) == SQLITE_ROW) {
                             for (int c : {0, 1, 2, 3, 5, 6}) sum += sqlite3_column_int(q, c);
                             for (int c : {4, 7, 8})
                               sum += sqlite3_column_bytes(q, c) + (sqlite3_column_text(q, c) ? 1 : 0);
                           }
                         },
                         {[&] {
                            doc.reset();
                            copy = reply;
                          },
                          [&] {
                            doc.load_buffer_inplace(copy.data(), copy.size(), pugi::parse_default,
                                                    pugi::encoding_utf8);
                          }},
                         {[&] {
                            doc.reset();
                            copy = std::string();
                          },
                          [&] { view.Reload(request); }}},
                        fund == 1002);
    sqlite3_finalize(q);
    sqlite3_close(bare);
    const std::string count = fund == 1001 ? "1,000,000" : "100,000";
    report.Ratio("full reload, " + count + " records", s[2], Sum(s[0], s[1]), "query + parse", 2.0, rows);
    report.Note("  bare query, bare parse", Timing(s[0]) + ", " + Timing(s[1]));
  }

  // 3. The frame's reload with a selection of 4,000 against none.
  {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    form->SetBounds(0, 0, 800, 600);
    auto* frame = New<TReloadFrame>(form.get());
    frame->SetParent(form.get());
    frame->SetAlign(alClient);
    frame->Request = listRequest(1002);
    frame->RefreshList();
    // 4,000 different records, picked at random, all still there after the reload.
    TDataSet* d = frame->Data;
    std::vector<int> numbers(static_cast<std::size_t>(d->RecordCount()));
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i) + 1;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(11));
    std::vector<Variant> keys;
    for (int i = 0; i < 4000; ++i) {
      d->SetRecNo(numbers[static_cast<std::size_t>(i)]);
      keys.push_back(d->FieldByName("L_ID")->Value());
    }
    d->SetRecNo(d->RecordCount() / 2);
    TRecordingCanvas canvas;
    int kept = 0;
    auto reload = [&] {
      frame->RefreshList();
      if (frame->SelectedKeys->Count() > 0) kept = frame->SelectedKeys->Count();
      canvas.Clear();
      Headless::PaintControl(frame->DBGridEh1, &canvas);
    };
    auto s = Interleave(rounds * 2, {{[&] { frame->SelectedKeys->Clear(); }, reload},
                                     {[&] {
                                        frame->SelectedKeys->Clear();
                                        for (const Variant& k : keys) frame->SelectedKeys->Add(k);
                                      },
                                      reload}});
    report.Ratio("frame reload, 100,000 rows, 4,000 selected", s[1], s[0], "none selected", 1.2);
    report.Note("  selected keys kept by the pruning", std::to_string(kept) + " of 4,000");
  }

  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return report.Finish();
}
