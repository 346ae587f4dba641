// The real kvhost on a real (virtual) X display, worked only through
// xdotool, as a person works it: on a fresh database the person chooses the
// account set 1001 and the period 2024-01-01 … 2024-12-31, presses Insert and
// fills the editor (管理费, 按月结算, days 5 and 月末, reminder 3, 按自然日),
// presses OK; the list then shows the 24 records the server stores (an
// export of the list reads them back); two records are Ctrl-clicked, deleted
// with Delete and the confirmation; the list is exported under a name of the
// person's choice and read back; Alt+F4 ends the program. A screenshot of
// every step is kept in the test-output folder. There is no window manager:
// the windows stand where the program puts them. Skipped, saying why, when
// Xvfb, xdotool or the workbook reader cannot run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "server/BusinessServer.h"
#include "tests/apps/kvhost/HostFixture.h"
#include "tests/platform/backend/desktop/XScreen.h"
#include "tests/platform/backend/desktop/XServer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
constexpr const char* kMainTitle = "费用结算日设置 - kvhost";

// Places in the main window (client coordinates; no window manager adds a
// frame), as its layout puts them with the pinned font: the menu bar, then
// the plug-in's tool bar and filter panel as its description has them.
constexpr int kBookArrowX = 215, kFilterY = 99;  // the account-set picker's arrow button
constexpr int kEndDateX = 456;                    // the end date picker
constexpr int kFirstRowY = 155, kRowHeight = 22;  // the grid's first record row and the row height
constexpr int kFeeColumnX = 284;                  // the fee category column

// What a program prints, run to its end.
std::string Output(const std::string& Command) {
  std::string out;
  if (FILE* pipe = popen(Command.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
  }
  return out;
}

bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Timeout = 20s) {
  const auto end = std::chrono::steady_clock::now() + Timeout;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return Done();
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The dates of the 24 records: day 5 and the month's last day of every month of 2024.
std::vector<std::string> ExpectedDates() {
  const int last[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<std::string> dates;
  char d[16];
  for (int m = 1; m <= 12; ++m) {
    for (int day : {5, last[m - 1]}) {
      std::snprintf(d, sizeof d, "2024-%02d-%02d", m, day);
      dates.push_back(d);
    }
  }
  return dates;
}

class KvhostOnXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FServer.Display().empty()) GTEST_SKIP() << FServer.Why();
    setenv("DISPLAY", FServer.Display().c_str(), 1);
    if (!RunProgram({"xdotool", "getmouselocation"})) GTEST_SKIP() << "xdotool cannot be run (is it installed?)";
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "python3-openpyxl is not installed: the exported workbook cannot be read back";
    std::filesystem::create_directories(KV_TEST_OUTPUT_DIR);
  }
  void TearDown() override {
    if (FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }

  // A fresh database: the account sets 1001 and 1002, the administrator with every right, the date fixed.
  void MakeDatabase() {
    TBusinessServer server;
    TServerOptions options;
    options.SeedDemoData = false;
    std::string why;
    std::filesystem::create_directories(std::filesystem::path(World.Database()).parent_path());
    ASSERT_TRUE(server.Open(World.Database(), options, &why)) << why;
    server.AddAccountSet(1001, "示例基金", {"基金账套"});
    server.AddAccountSet(1002, "稳健收益债券基金", {"基金账套"});
    server.AddUser("admin", "系统管理员", "");
    server.Grant("admin", 1001, 7);
    server.Grant("admin", 1002, 7);
    server.GrantForm("admin", "TFrmQAVIN_PLUS", 7);
    server.SetDatabaseDate("2024-01-01");
  }

  // The shown windows of that title (xdotool's search does not match Chinese titles: they are compared here).
  std::vector<std::string> Visible(const std::string& Title) const {
    std::vector<std::string> found;
    for (const std::string& id : Lines(Output("xdotool search --onlyvisible --name '' 2>/dev/null")))
      if (Output("xdotool getwindowname " + id + " 2>/dev/null") == Title + "\n") found.push_back(id);
    return found;
  }
  bool Shows(const std::string& Title) const { return !Visible(Title).empty(); }
  // Whether a drop-down list shows: a window without a title besides the root window.
  bool ListShown() const { return Visible("").size() > 1; }

  void Xdotool(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "xdotool");
    ASSERT_TRUE(RunProgram(Args));
    // The program takes its time under the sanitizers; the next step waits for what it needs.
    std::this_thread::sleep_for(150ms);
  }
  void Keys(const std::vector<std::string>& Keys) {
    std::vector<std::string> args{"key", "--delay", "60"};
    args.insert(args.end(), Keys.begin(), Keys.end());
    Xdotool(args);
  }
  // A click at the main window's client point, with the modifier held ("" : none).
  void ClickMain(int X, int Y, const std::string& Modifier = "") {
    const std::string at = Output("xdotool getwindowgeometry --shell " + Visible(kMainTitle).front());
    int wx = 0, wy = 0;
    for (const std::string& line : Lines(at)) {
      if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
    }
    Xdotool({"mousemove", "--sync", std::to_string(wx + X), std::to_string(wy + Y)});
    if (!Modifier.empty()) Xdotool({"keydown", Modifier});
    Xdotool({"click", "1"});
    if (!Modifier.empty()) Xdotool({"keyup", Modifier});
  }
  // Opens a drop-down list with a click or F4 (once the last one is gone) and waits until it shows.
  void OpenList(const std::function<void()>& Open) {
    ASSERT_TRUE(WaitFor([&] { return !ListShown(); }, 10s)) << "a list stayed open";
    Open();
    ASSERT_TRUE(WaitFor([&] { return ListShown(); }, 10s)) << "the list did not open";
  }
  void Shot(const std::string& Name) {
    std::this_thread::sleep_for(300ms);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(ReadScreen(FServer.Display(), 0, 0, kScreenWidth, kScreenHeight, pixels));
    WriteScreenPng(std::string(KV_TEST_OUTPUT_DIR) + "/kvhost-e2e-" + Name + ".png", kScreenWidth, kScreenHeight, pixels);
  }

  // The dates of 1001's records in 2024 as kvsrv lists them from the same file.
  std::vector<std::string> StoredDates() const {
    const std::string csv = Output(BuildDir() + "/kvsrv call QAVIN_PLUS_LIST '<param FundID=\"1001\" BeginDate=\"2024-01-01\" "
                                               "EndDate=\"2024-12-31\"/>' --format csv --db '" + World.Database() + "' 2>&1");
    std::vector<std::string> dates;
    for (const std::string& line : Lines(csv)) {
      std::vector<std::string> cells;
      std::stringstream in(line);
      for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
      if (cells.size() > 4 && cells[0] != "L_ID") dates.push_back(cells[4]);
    }
    return dates;
  }
  // The 结算日期 column of the exported workbook, as openpyxl reads it.
  std::vector<std::string> WorkbookDates(const std::string& Path) const {
    const std::string script =
        "import sys, openpyxl\n"
        "rows = list(openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True))\n"
        "col = next(r for r in rows if r and '结算日期' in r).index('结算日期')\n"
        "for r in rows[[i for i, r in enumerate(rows) if r and '结算日期' in r][0] + 1:]:\n"
        "    print(r[col].strftime('%Y-%m-%d'))\n";
    const std::string file = World.Root() + "/read.py";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    return Lines(Output("/usr/bin/python3 '" + file + "' '" + Path + "' 2>&1"));
  }
  // Ctrl+E, then in the save dialog the name typed over the one offered and Enter.
  std::string Export(const std::string& Name) {
    Keys({"ctrl+e"});
    EXPECT_TRUE(WaitFor([&] { return Shows("保存为"); })) << "no save dialog";
    Shot("export-" + Name);
    Xdotool({"type", "--delay", "30", Name});
    Keys({"Return"});
    const std::string path = World.Documents() + "/" + Name + ".xlsx";
    EXPECT_TRUE(WaitFor([&] { return !Shows("保存为") && std::filesystem::exists(path); })) << path;
    std::this_thread::sleep_for(500ms);
    return path;
  }

  TXvfb FServer{kScreenWidth, kScreenHeight};
  THostWorld World;
  pid_t FPid = -1;
};

TEST_F(KvhostOnXTest, APersonAddsDeletesAndExportsSettlementDaysThenClosesWithAltF4) {
  MakeDatabase();
  World.WriteSettings("[Workspace]\nAccountSet=1002\n");
  FPid = StartKvhost(World, {"--pinned-fonts"}, {{"DISPLAY", FServer.Display()}});
  ASSERT_GT(FPid, 0);
  ASSERT_TRUE(WaitFor([&] { return Shows(kMainTitle); }, 60s)) << RunErrors(World);
  Shot("01-started");

  // The account set 1001 from the picker's list, then the end of the period a day at a time.
  OpenList([&] { ClickMain(kBookArrowX, kFilterY); });
  Keys({"Home", "Return"});
  ClickMain(kEndDateX, kFilterY);
  Xdotool({"key", "--delay", "4", "--repeat", "365", "Up"});
  Shot("02-account-set-and-period");

  // Insert opens the editor, which the person fills field by field.
  Keys({"Insert"});
  ASSERT_TRUE(WaitFor([&] { return Shows("费用结算日－新建"); })) << "no editor";
  Keys({"Tab", "Down"});                          // 费用类别: 管理费
  Keys({"Tab"});
  Xdotool({"type", "3"});                         // 提前提醒天数
  Keys({"Tab", "Down", "Down"});                  // 结算方式: 按月结算
  Keys({"Tab", "Tab"});                           // past 开始日期 (2024-01-01) to 结束日期
  Xdotool({"key", "--delay", "4", "--repeat", "365", "Up"});
  Keys({"Tab"});                                  // 第几天: 5 and 月末
  OpenList([&] { Keys({"F4"}); });
  Keys({"5", "Return"});
  OpenList([&] { Keys({"F4"}); });
  Keys({"End", "Return"});
  Keys({"Tab", "Down"});                          // 日期模式: 按自然日
  Shot("03-editor-filled");
  Keys({"Tab", "Return"});                        // 确定
  ASSERT_TRUE(WaitFor([&] { return !Shows("费用结算日－新建"); })) << "the editor stayed open";

  const std::vector<std::string> expected = ExpectedDates();
  ASSERT_TRUE(WaitFor([&] { return StoredDates() == expected; }, 10s)) << ::testing::PrintToString(StoredDates());
  Shot("04-24-records");
  EXPECT_EQ(WorkbookDates(Export("after-add")), expected) << "the list shows what the server stores";

  // Two records Ctrl-clicked, Delete, and the confirmation (its default is 取消: Shift+Tab to 确定).
  ClickMain(kFeeColumnX, kFirstRowY + kRowHeight, "ctrl");
  ClickMain(kFeeColumnX, kFirstRowY + 2 * kRowHeight, "ctrl");
  Shot("05-two-selected");
  Keys({"Delete"});
  ASSERT_TRUE(WaitFor([&] { return Shows("批量删除"); })) << "no confirmation";
  Shot("06-confirmation");
  Keys({"shift+Tab", "Return"});
  ASSERT_TRUE(WaitFor([&] { return StoredDates().size() == 22; }, 10s)) << ::testing::PrintToString(StoredDates());
  const std::vector<std::string> left = StoredDates();
  std::vector<std::string> gone;
  std::set_difference(expected.begin(), expected.end(), left.begin(), left.end(), std::back_inserter(gone));
  ASSERT_EQ(gone.size(), 2u);
  // Neighbours in the list: the two clicked rows.
  EXPECT_EQ(std::find(expected.begin(), expected.end(), gone[1]) - std::find(expected.begin(), expected.end(), gone[0]), 1);
  Shot("07-deleted");

  EXPECT_EQ(WorkbookDates(Export("after-delete")), left);

  Keys({"alt+F4"});
  int status = -1;
  ASSERT_TRUE(WaitFor([&] { return waitpid(FPid, &status, WNOHANG) == FPid; })) << "Alt+F4 did not end the program";
  FPid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << RunErrors(World);
  const std::string settings = Output("cat '" + World.SettingsFile() + "'");
  EXPECT_NE(settings.find("AccountSet=1001"), std::string::npos) << settings;
  EXPECT_NE(settings.find("EndDate=2024-12-31"), std::string::npos) << settings;
}

}  // namespace
