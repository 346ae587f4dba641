// The kvsrv administration tool, run as a program on a real file: each
// command's exit status (0 done, 1 refused or failed, 2 bad usage) and what
// it writes where (results on standard output, one line on standard error
// for anything refused), a request read from standard input, the output
// formats, the administration of an empty database up to a successful call,
// and the password prompt on a terminal without echo.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/Schema.h"
#include "tests/server/ServerFixture.h"

namespace {

// The tool is expected beside this test binary, not on PATH. Should readlink fail, self is empty,
// find_last_of gives npos, npos + 1 wraps to 0, and the result is the bare name kvsrv.
std::string ToolPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? std::size_t(n) : 0);
  return self.substr(0, self.find_last_of('/') + 1) + "kvsrv";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

// Runs kvsrv with the arguments (shell words) in the folder, Input on its standard input.
TRun RunTool(const TTempFolder& folder, const std::string& args, const std::string& input = "") {
  // The temporary stream closes at the end of this statement, so the input is complete before the
  // command starts reading it.
  std::ofstream(folder.File("stdin"), std::ios::binary) << input;
  // The cd makes kv.db, the CSV files and the redirections relative to the test folder; ToolPath
  // is absolute and still works there. The variable is set for this command only and gives init
  // the demo password. The arguments reach the shell as they are, so a row quotes its own XML.
  const std::string command = "cd " + folder.Path() + " && KVSRV_DEMO_PASSWORD=tool-pw " + ToolPath() + " " +
                              args + " <stdin >stdout 2>stderr";
  const int status = std::system(command.c_str());
  TRun r;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = ReadAll(folder.File("stdout"));
  r.Err = ReadAll(folder.File("stderr"));
  return r;
}

// The rows hold plain pointers: text built at run time, such as the version line or a command with
// a database address, must stay in a named std::string until RunCases returns.
struct TToolCase {
  const char* Args;   // shell words; the database is kv.db in the test folder
  const char* Input;  // standard input
  int Status;
  const char* Out;  // a part of standard output; "" when it must stay empty
  const char* Err;  // a part of the one line on standard error; "" when it must stay empty
};

// Runs the rows in order on one folder: each command sees what the ones before it did.
void RunCases(const TTempFolder& folder, const TToolCase* begin, const TToolCase* end) {
  for (const TToolCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->Args);
    const TRun r = RunTool(folder, c->Args, c->Input);
    EXPECT_EQ(r.Status, c->Status) << r.Out << r.Err;
    if (*c->Out) {
      EXPECT_NE(r.Out.find(c->Out), std::string::npos) << r.Out;
    } else {
      EXPECT_EQ(r.Out, "");
    }
    if (*c->Err) {
      EXPECT_NE(r.Err.find(c->Err), std::string::npos) << r.Err;
      // The first line end must also be the last character, so exactly one line was written: for
      // "abc\n" both sides are 3. An empty string would pass here alone, as 0 - 1 wraps to npos,
      // but the find above has failed by then.
      EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << "one line: " << r.Err;
    } else {
      EXPECT_EQ(r.Err, "");
    }
  }
}

// Walks one database through the commands, and the rows lean on each other: users fails before
// init and works after it, and the second revoke is refused because the first took the right away.
// Moving a row can change what later rows see.
TEST(KvsrvTool, ExitStatusAndStreamsPerCommand) {
  TTempFolder folder;
  // One closure is enough to make 2027 a covered year: the query for 2027-03-01 is refused before
  // the import and answers that same day after it.
  std::ofstream(folder.File("2027.csv")) << "date,reason\n2027-01-01,元旦\n";
  std::ofstream(folder.File("bad.csv")) << "date,reason\n2027-02-30,x\n";
  const std::string version = std::string("kvsrv ") + KV_VERSION + "\n";
  // Bad usage (2) and refusal (1) can lie close together: rights 9 is outside 0 to 7 and gives 2,
  // while account set 9999 is a well-formed number that the database does not have and gives 1. An
  // unreadable calendar file gives 2, a readable one with 30 February gives 1.
  const TToolCase cases[] = {
      {"", "", 2, "", "kvsrv：缺少命令（参见 kvsrv --help）"},
      {"--help", "", 0, "用法: kvsrv [选项] [命令]", ""},
      {"-h", "", 0, "  grant-form ", ""},
      {"grant --help", "", 0, "用法: kvsrv grant [选项] USER BOOK BITS", ""},
      {"--version", "", 0, version.c_str(), ""},
      {"frobnicate", "", 2, "", "未知命令：frobnicate"},
      {"--verbose", "", 2, "", "未知选项：--verbose（参见 kvsrv --help）"},
      {"users --verbose --db kv.db", "", 2, "", "未知选项：--verbose（参见 kvsrv users --help）"},
      {"methods --db kv.db", "", 2, "", "未知选项：--db（参见 kvsrv methods --help）"},
      {"users --db", "", 2, "", "选项--db缺少取值"},
      {"users --db kv.db", "", 1, "", "数据库文件不存在：kv.db（请先运行 kvsrv init）"},
      {"init --db=kv.db", "", 0, "已创建数据库：kv.db", ""},
      {"init --db kv.db", "", 0, "数据库已存在", ""},
      {"init --no-demo --demo-password-file pw --db kv.db", "", 2, "", "不需要 --demo-password-file"},
      {"users --db kv.db", "", 0, "operator\t操作员\t有密码", ""},
      {"grant operator 1004 3 --db kv.db", "", 0, "已设置用户 operator 在账套 1004 的权限为 3", ""},
      {"users --db kv.db", "", 0, "\t账套 1004 权限 3\n", ""},
      {"grant operator 1004 9 --db kv.db", "", 2, "", "权限位应为0到7的数字：9（参见 kvsrv grant --help）"},
      {"grant operator abc 1 --db kv.db", "", 2, "", "账套编号不是整数：abc"},
      {"grant operator 1004 --db kv.db", "", 2, "", "缺少参数BITS"},
      {"grant operator 1004 3 extra --db kv.db", "", 2, "", "多余的参数：extra"},
      {"grant nobody 1001 1 --db kv.db", "", 1, "", "kvsrv：用户不存在：nobody"},
      {"grant operator 9999 1 --db kv.db", "", 1, "", "账套不存在：9999"},
      {"revoke operator 1004 --db kv.db", "", 0, "已取消用户 operator 在账套 1004 的权限", ""},
      {"revoke operator 1004 --db kv.db", "", 1, "", "用户operator没有账套1004的权限"},
      {"revoke operator 9999 --db kv.db", "", 1, "", "账套不存在：9999"},
      {"grant-form operator TFrmQAVIN_PLUs 3 --db kv.db", "", 1, "", "窗体不存在：TFrmQAVIN_PLUs"},
      {"grant-form operator TFrmQAVIN_PLUS 3 --db kv.db", "", 0, "已设置", ""},
      // Piped output is the reply's XML; csv and table on request; "-" reads the request from standard input.
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2025-10-01\"/>' --user operator --db kv.db", "", 0,
       "<z:row l_date='20251009'/>", ""},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2025-10-01\"/>' --format csv --db kv.db", "", 0,
       "l_date\r\n20251009\r\n", ""},
      {"call QAVIN_PLUS_GetNextValidDay - --format table --db kv.db", "<Param sDate=\"2025-10-01\"/>\n", 0,
       "l_date\n--------\n20251009\n(1 行)\n", ""},
      {"call KV_GetCurrentUser '' --format json --db kv.db", "", 2, "", "未知的输出格式：json"},
      {"call QAVIN_PLUS_Del '<Params ItemID=\"21\"/>' --user operator --db kv.db", "", 1, "",
       "kvsrv：QAVIN_PLUS_Del 被拒绝（结果 -2）：没有账套1002的删除权限"},
      {"call QAVIN_PLUS_LIST --db kv.db", "", 2, "", "缺少参数REQUEST"},
      {"call KV_GetCurrentUser '' --user nobody --db kv.db", "", 1, "", "用户不存在：nobody"},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2027-03-01\"/>' --db kv.db", "", 1, "", "交易日历未包含2027年"},
      {"import-calendar bad.csv --db kv.db", "", 1, "", "第2行"},
      {"import-calendar missing.csv --db kv.db", "", 2, "", "无法读取文件：missing.csv"},
      {"import-calendar 2027.csv --db kv.db", "", 0, "2024 2025 2026 2027", ""},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2027-03-01\"/>' --db kv.db", "", 0, "l_date='20270301'", ""},
      {"set-date 2025-06-30 --db kv.db", "", 0, "已固定数据库日期：2025-06-30", ""},
      {"call KV_GetDatabaseDate '' --format csv --db kv.db", "", 0, "D_DATE\r\n2025-06-30\r\n", ""},
      {"set-date 2025-02-30 --db kv.db", "", 2, "", "不是有效的日期：2025-02-30"},
      {"set-date 30.06.2025 --db kv.db", "", 2, "", "不是有效的日期：30.06.2025"},
      {"set-date clock --db kv.db", "", 0, "数据库日期已恢复为系统时钟", ""},
      {"methods", "", 0, "QAVIN_PLUS_GetPrevValidDay\n", ""},
      {"passwd nobody --db kv.db", "new secret\n", 1, "", "用户不存在：nobody"},
      {"passwd operator --db kv.db", "", 2, "", "标准输入中没有新密码"},
      {"passwd operator --db kv.db", "new secret\n", 0, "已设置用户 operator 的密码", ""},
  };
  RunCases(folder, std::begin(cases), std::end(cases));
  // The demo password came from the environment; passwd set a new one from standard input.
  TBusinessServer server;
  // The rows only show what the tool reported. Opening the file through the server class shows
  // what was stored, and without a successful open the logins below mean nothing.
  ASSERT_TRUE(server.Open(folder.File("kv.db")));
  EXPECT_TRUE(server.Login("admin", "tool-pw").Ok);
  EXPECT_TRUE(server.Login("operator", "new secret").Ok);
  EXPECT_FALSE(server.Login("operator", "tool-pw").Ok);
}

// Starts without books or users, so the rows have to create what later ones need. The same add
// request appears twice: refused while alice has no rights on 1001, then answered with record ID 1
// once the rights are granted.
TEST(KvsrvTool, AnEmptyDatabaseIsAdministeredUpToASuccessfulCall) {
  TTempFolder folder;
  const std::string add = "call QAVIN_PLUS_ADD '<Param ItemID=\"0\" FundID=\"1001\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" "
                          "sDate=\"2025-06-30\" eDate=\"2025-06-30\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>' "
                          "--user alice --db kv.db";
  // book-remove has two outcomes: 1001 is refused while a settlement record hangs on it, 3001 goes
  // although alice has a right on it, and the users list then shows only her right on 1001. The
  // books row prints 基金账套 first although the --type options named 管理账套 first.
  const TToolCase cases[] = {
      {"init --no-demo --db kv.db", "", 0, "没有账套与用户", ""},
      {"users --db kv.db", "", 0, "", ""},
      {"call KV_GetCurrentUser '' --db kv.db", "", 1, "", "用户不存在：admin"},
      {"book-add 1001 示例基金 --type 基金账套 --db kv.db", "", 0, "已添加账套 1001 示例基金", ""},
      {"book-add --type 管理账套 --type 基金账套 3001 'A,\"B\"' --db kv.db", "", 0, "已添加账套 3001", ""},
      {"book-add 1001 又一个 --db kv.db", "", 1, "", "账套已存在：1001"},
      {"book-add 3002 x --type 基金帐套 --db kv.db", "", 1, "", "未知的账套类型：基金帐套"},
      {"book-add x1 x --db kv.db", "", 2, "", "账套编号不是整数：x1"},
      {"books --db kv.db", "", 0, "1001\t示例基金\t基金账套\n3001\tA,\"B\"\t基金账套、管理账套\n", ""},
      {"book-rename 9999 x --db kv.db", "", 1, "", "账套不存在：9999"},
      {"user-add alice 张三 --db kv.db", "", 0, "已添加用户 alice（张三），ID 1", ""},
      {"user-add alice 李四 --db kv.db", "", 1, "", "用户代码已存在：alice"},
      {"user-rename alice 张三丰 --db kv.db", "", 0, "已将用户 alice 改名为 张三丰", ""},
      {"user-rename bob x --db kv.db", "", 1, "", "用户不存在：bob"},
      {"forms --db kv.db", "", 0, "TFrmQAVIN_PLUS\n", ""},
      {"form-add TFrmOther --db kv.db", "", 0, "已添加窗体 TFrmOther", ""},
      {"form-remove TFrmOther --db kv.db", "", 0, "已删除窗体 TFrmOther", ""},
      {"form-remove TFrmOther --db kv.db", "", 1, "", "窗体不存在：TFrmOther"},
      {add.c_str(), "", 1, "", "没有账套1001的编辑权限"},
      {"grant alice 1001 7 --db kv.db", "", 0, "已设置", ""},
      {"grant alice 3001 1 --db kv.db", "", 0, "已设置", ""},
      {"grant-form alice TFrmQAVIN_PLUS 7 --db kv.db", "", 0, "已设置", ""},
      {add.c_str(), "", 0, "1\n", ""},
      {"call QAVIN_PLUS_LIST '<param FundID=\"1001\" BeginDate=\"2025-01-01\" EndDate=\"2025-12-31\"/>' --format csv "
       "--user alice --db kv.db",
       "", 0, "L_ID,L_ZTBH,L_FYLB,L_JSFS,D_JSRQ,L_TXTS,state,VC_LLR,VC_FHR\r\n1,1001,1,3,2025-06-30,5,2,1,\r\n", ""},
      {"call KV_GetBookList '' --format csv --user alice --db kv.db", "", 0,
       "L_ZTBH,VC_NAME,L_RIGHTS\r\n1001,示例基金,7\r\n3001,\"A,\"\"B\"\"\",1\r\n", ""},
      {"book-rename 3001 新基金 --db kv.db", "", 0, "已将账套 3001 改名为 新基金", ""},
      // Columns line up by their width on a terminal: a Chinese character takes two.
      {"call KV_GetBookList '' --format table --user alice --db kv.db", "", 0,
       "L_ZTBH  VC_NAME   L_RIGHTS\n"
       "------  --------  --------\n"
       "  1001  示例基金         7\n"
       "  3001  新基金           1\n"
       "(2 行)\n",
       ""},
      {"revoke-form alice TFrmQAVIN_PLUS --db kv.db", "", 0, "已取消", ""},
      {"revoke-form alice TFrmQAVIN_PLUS --db kv.db", "", 1, "", "用户alice没有窗体TFrmQAVIN_PLUS的权限"},
      {"book-remove 1001 --db kv.db", "", 1, "", "账套1001还有1条费用结算日记录，不能删除"},
      {"book-remove 3001 --db kv.db", "", 0, "已删除账套 3001", ""},
      {"users --db kv.db", "", 0, "1\talice\t张三丰\t无密码\n\t账套 1001 权限 7\n", ""},
      {"user-remove alice --db kv.db", "", 0, "已删除用户 alice", ""},
      {"users --db kv.db", "", 0, "", ""},
  };
  RunCases(folder, std::begin(cases), std::end(cases));
}

// due and ics on the demo data: what the user may see, as the other
// commands print it, and the calendar file written or printed.
TEST(KvsrvTool, DueAndIcsShowTheUsersSettlementDates) {
  TTempFolder folder;
  // The fixed date makes due without --date repeatable: from 2025-03-26 to 2025-03-31 is 5 days,
  // the L_DAYS of the row. The limits are checked in two places: -1 days is refused by the tool as
  // usage (2), 3661 passes it and is refused by the called method (1).
  const TToolCase cases[] = {
      {"init --db kv.db", "", 0, "已创建数据库", ""},
      {"set-date 2025-03-26 --db kv.db", "", 0, "已固定数据库日期", ""},
      {"due --format csv --db kv.db", "", 0,
       "L_ID,L_ZTBH,VC_NAME,L_FYLB,VC_FYLB,D_JSRQ,L_TXTS,L_DAYS\r\n1,1001,示例基金,1,管理费,2025-03-31,5,5\r\n", ""},
      {"due --date 2025-06-25 --format csv --user operator --db kv.db", "", 0,
       "2,1001,示例基金,1,管理费,2025-06-30,5,5\r\n27,1002,稳健收益债券基金,3,投资顾问费,2025-06-30,10,5\r\n", ""},
      {"due --date 2025-02-30 --db kv.db", "", 2, "", "--date不是有效的日期：2025-02-30"},
      {"due --days -1 --db kv.db", "", 2, "", "--days不能为负数：-1"},
      {"due --days 3661 --db kv.db", "", 1, "", "QAVIN_PLUS_Due 被拒绝（结果 -1）"},
      {"ics out.ics --fund 1001 --from 2025-03-01 --to 2025-04-30 --db kv.db", "", 0, "已将3个结算日写入out.ics", ""},
      {"ics --fund 1001 --from 2025-03-01 --to 2025-03-15 --db kv.db", "", 0,
       "SUMMARY:托管费结算 · 1001 示例基金\r\n", ""},
      {"ics --fund x1 --db kv.db", "", 2, "", "--fund应为以逗号分隔的账套编号：x1"},
      {"ics --user nobody --db kv.db", "", 1, "", "用户不存在：nobody"},
  };
  RunCases(folder, std::begin(cases), std::end(cases));
  const std::string ics = ReadAll(folder.File("out.ics"));
  // rfind from position 0 can match only at the start, so this is a test for the first line.
  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
  std::size_t events = 0;
  for (std::size_t at = ics.find("BEGIN:VEVENT"); at != std::string::npos; at = ics.find("BEGIN:VEVENT", at + 1)) ++events;
  EXPECT_EQ(events, 3u);
}

// The same administration on PostgreSQL: --pg instead of --db.
TEST(KvsrvTool, PostgresThroughThePgOption) {
  TTempFolder folder;
  TTestDatabase db(skPostgres, folder);
  if (!db.SkipReason().empty()) GTEST_SKIP() << db.SkipReason();
  // The double quotes keep an address with blanks one shell word, and the leading blank lets it be
  // appended to any command.
  const std::string pg = " --pg \"" + db.Address().Location + "\"";
  const std::string init = "init" + pg, users = "users" + pg, grant = "grant operator 1004 3" + pg,
                    call = "call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2025-10-01\"/>' --user operator" + pg,
                    both = "users --db kv.db" + pg, list = "call QAVIN_PLUS_LIST '<param FundID=\"1001\" "
                                                          "BeginDate=\"2025-01-01\" EndDate=\"2025-03-31\"/>' --format csv" + pg;
  // users comes first, while the database is not yet initialised. The row with both options gives
  // 2 although no row here creates kv.db, so the options are judged before a file is looked for.
  const TToolCase cases[] = {
      {users.c_str(), "", 1, "", "数据库尚未初始化"},
      {init.c_str(), "", 0, "已创建数据库：PostgreSQL ", ""},
      {init.c_str(), "", 0, "数据库已存在", ""},
      {users.c_str(), "", 0, "operator\t操作员\t有密码", ""},
      {both.c_str(), "", 2, "", "--db 与 --pg 只能给出其一"},
      {grant.c_str(), "", 0, "已设置用户 operator 在账套 1004 的权限为 3", ""},
      {call.c_str(), "", 0, "<z:row l_date='20251009'/>", ""},
      {list.c_str(), "", 0, "L_ID,L_ZTBH,L_FYLB,L_JSFS,D_JSRQ,L_TXTS,state,VC_LLR,VC_FHR\r\n", ""},
      {"users --pg 'host=/nonexistent port=1 dbname=none'", "", 1, "", "无法打开业务数据库PostgreSQL dbname=none host=/nonexistent port=1：connection to server"},
  };
  RunCases(folder, std::begin(cases), std::end(cases));
}

// Every row of every data table, sorted, as text.
std::map<std::string, std::vector<std::vector<std::string>>> Contents(const TTestDatabase& db) {
  std::map<std::string, std::vector<std::vector<std::string>>> all;
  for (const std::string& table : DataTables()) {
    auto rows = db.Rows("SELECT * FROM " + table);
    // SELECT without ORDER BY promises no order and the two engines may differ, so the rows are
    // sorted before they are compared. An empty table keeps its entry in the map.
    std::sort(rows.begin(), rows.end());
    all[table] = rows;
  }
  return all;
}

TEST(KvsrvTool, MigrateMovesTheDemoFileToPostgresWhole) {
  TTempFolder folder;
  TTestDatabase pg(skPostgres, folder);
  if (!pg.SkipReason().empty()) GTEST_SKIP() << pg.SkipReason();
  const TTestDatabase file(skSqlite, folder);
  std::ofstream(folder.File("2027.csv")) << "date,reason\n2027-01-01,元旦\n";
  const std::string to = " --pg \"" + pg.Address().Location + "\"";
  const std::string migrate = "migrate --db kv.db" + to;
  // The last row repeats the migration: it only goes into a database without data, so the second
  // run is refused and cannot mix or double rows.
  const TToolCase cases[] = {
      {migrate.c_str(), "", 1, "", "数据库文件不存在：kv.db"},
      {"init --db kv.db", "", 0, "已创建数据库", ""},
      // A removed user and a deleted last record: their IDs are never given out again.
      {"user-add carol 王五 --db kv.db", "", 0, "ID 3", ""},
      {"user-remove carol --db kv.db", "", 0, "已删除用户 carol", ""},
      {"call QAVIN_PLUS_Del '<Params ItemID=\"32\"/>' --db kv.db", "", 0, "32", ""},
      {"import-calendar 2027.csv --db kv.db", "", 0, "2027", ""},
      {"migrate --db kv.db", "", 2, "", "缺少参数--pg"},
      {migrate.c_str(), "", 0, "qavin_plus\t31\n", ""},
      {migrate.c_str(), "", 1, "", "已有数据（users），不能迁移到其中"},
  };
  RunCases(folder, std::begin(cases), std::end(cases));

  // Compares the text of every value in the listed tables, so a type that the engines print
  // differently would show up here as well.
  EXPECT_EQ(Contents(pg), Contents(file));
  // The servers on both answer alike, and the copy goes on where the file left off.
  TBusinessServer a, b;
  ASSERT_TRUE(a.Open(file.Address(), TServerOptions()));
  ASSERT_TRUE(b.Open(pg.Address(), TServerOptions()));
  EXPECT_TRUE(b.Login("admin", "tool-pw").Ok) << "password hashes moved";
  EXPECT_EQ(b.CalendarYears(), a.CalendarYears());
  const TSession sa = a.OpenTrustedSession("admin").Session, sb = b.OpenTrustedSession("admin").Session;
  const std::string list = "<param FundID=\"1001,1002,1003,1004,2001,2002\" BeginDate=\"2024-01-01\" EndDate=\"2026-12-31\"/>";
  const TCallResult la = a.Call(sa, "QAVIN_PLUS_LIST", list), lb = b.Call(sb, "QAVIN_PLUS_LIST", list);
  ASSERT_EQ(la.Result, 0);
  EXPECT_EQ(lb.Data, la.Data);
  const std::string add = "<Param ItemID=\"0\" FundID=\"1004\" Fylb=\"1\" Jsfs=\"3\" Txts=\"5\" sDate=\"2026-06-30\" "
                          "eDate=\"2026-06-30\" sDay=\"0\" rqms=\"0\" stmpDay=\"\"/>";
  // The highest ID left is 31, since 32 was deleted. A counter rebuilt from the rows would answer
  // 32; 33 shows that the counter itself was moved. The file's server gives 33 too, as the two
  // databases are now separate.
  EXPECT_EQ(b.Call(sb, "QAVIN_PLUS_ADD", add).Result, 33);
  EXPECT_EQ(a.Call(sa, "QAVIN_PLUS_ADD", add).Result, 33);
  // carol had ID 3 and is gone, so the next user gets 4, not 3.
  EXPECT_EQ(b.AddUser("dave", "赵六", ""), 4);
}

// What a terminal shows of a run: everything written to it, line ends as
// the program wrote them.
struct TTerminalRun {
  int Status = -1;
  std::string Screen;
  bool EchoAfter = false;  // the terminal echoes again after the program
};

// Runs the shell command on a pseudo-terminal; each time the screen shows
// the next prompt of Dialogue, its answer is typed (with Enter).
TTerminalRun RunOnTerminal(const std::string& command,
                           const std::vector<std::pair<std::string, std::string>>& dialogue) {
  TTerminalRun r;
  int master = -1;
  // The child gets the other end of the pseudo-terminal as its standard streams and controlling
  // terminal, so the tool behaves as it does for a person at a terminal.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the forked copy of the test program from running
    // its exit handlers and flushing its buffers a second time.
    _exit(127);
  }
  if (pid < 0) return r;
  // next is the prompt awaited, seen the screen length at the last answer: a prompt is searched
  // only after seen, so one already answered cannot match again.
  std::size_t next = 0, seen = 0;
  // Only quiet polls count: 200 of 50 ms end the loop after about ten seconds without output in
  // all, and the count is not reset when output comes.
  for (int waited = 0; waited < 200;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      ++waited;
      continue;
    }
    char buf[1024];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program closed the terminal
    r.Screen.append(buf, std::size_t(n));
    // The search runs over the collected screen and not over buf, because one read may end in the
    // middle of a prompt or of a UTF-8 character.
    if (next < dialogue.size() && r.Screen.find(dialogue[next].first, seen) != std::string::npos) {
      seen = r.Screen.size();
      const std::string line = dialogue[next++].second + "\n";
      EXPECT_EQ(write(master, line.data(), line.size()), ssize_t(line.size()));
    }
    // Taken again at each read after the last answer, so the value that stays is the one at the
    // final output. The settings belong to the terminal as a whole and can be read from the master
    // side.
    if (next == dialogue.size()) {
      termios t{};
      if (tcgetattr(master, &t) == 0) r.EchoAfter = (t.c_lflag & ECHO) != 0;
    }
  }
  int status = 0;
  // The child is waited for before the master is closed; closing it first would hang up the
  // terminal and could end the tool with SIGHUP.
  waitpid(pid, &status, 0);
  close(master);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(KvsrvTool, OnATerminalThePasswordIsAskedTwiceWithoutEchoAndCallsShowATable) {
  TTempFolder folder;
  const std::string tool = "cd " + folder.Path() + " && " + ToolPath();
  ASSERT_EQ(RunTool(folder, "init --db kv.db").Status, 0);
  // The differing pair runs first and must change nothing; the pair that agrees then sets the
  // password the login below uses.
  const struct {
    const char* Name;
    const char* Second;  // what is typed at the second prompt
    int Status;
    const char* Shows;
  } rows[] = {
      {"entries differ", "typo", 1, "两次输入的密码不一致，密码未修改"},
      {"entries agree", "hidden pw", 0, "已设置用户 operator 的密码"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const TTerminalRun r =
        RunOnTerminal(tool + " passwd operator --db kv.db", {{"新密码：", "hidden pw"}, {"再输入一次：", row.Second}});
    EXPECT_EQ(r.Status, row.Status) << r.Screen;
    EXPECT_NE(r.Screen.find(row.Shows), std::string::npos) << r.Screen;
    // The terminal would copy typed characters to the screen if echo were on, so neither entry may
    // be found there.
    EXPECT_EQ(r.Screen.find("hidden pw"), std::string::npos) << "echoed: " << r.Screen;
    EXPECT_EQ(r.Screen.find(row.Second), std::string::npos) << "echoed: " << r.Screen;
    EXPECT_TRUE(r.EchoAfter) << "the echo is turned on again";
  }
  TBusinessServer server;
  ASSERT_TRUE(server.Open(folder.File("kv.db")));
  EXPECT_TRUE(server.Login("operator", "hidden pw").Ok);
  server.Close();

  // With no dialogue nothing is typed. No --format is given: on a terminal the default is the
  // table, not the XML that piped output gets.
  const TTerminalRun table = RunOnTerminal(tool + " call KV_GetCurrentUser '' --user operator --db kv.db", {});
  EXPECT_EQ(table.Status, 0);
  // The terminal turns the tool's \n into \r\n. VC_CODE is padded to the 8 columns of operator
  // plus a gap of two, and L_ID is aligned right.
  EXPECT_NE(table.Screen.find("L_ID  VC_CODE   VC_NAME\r\n"), std::string::npos) << table.Screen;
  EXPECT_NE(table.Screen.find("   2  operator  操作员\r\n"), std::string::npos) << table.Screen;
}

}  // namespace
