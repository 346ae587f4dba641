// kvsrv commands on the database itself and its business data: creating
// it, running a business call, importing closures, fixing the database
// date, listing the methods and moving a file into PostgreSQL.
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "server/BusinessServer.h"
#include "server/ServerDates.h"
#include "server/StorageCopy.h"
#include "server/tool/ReplyFormat.h"
#include "server/tool/ToolCommands.h"

namespace {

// Holds the commands that create, fill, query or move the database. The Run functions do their
// usage checks before they open it, so a mistyped argument changes nothing. CallAndPrint and
// CallAs stand outside the unnamed namespace because the reminder commands use them too:
// CallAndPrint settles the output format, opens the server, has CallAs open a session and make the
// call, then prints the reply. ReadFile reads in binary, so line ends arrive unchanged; it returns
// false only when the file cannot be opened, and an empty file gives empty text.
bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// ---- init

void DefineInit(CLI::App& c, TToolArgs& a) {
  c.add_flag("--no-demo", a.NoDemo, "不写入演示数据：账套、用户与权限由管理命令添加");
  c.add_option("--demo-password-file", a.DemoPasswordFile, "演示用户的初始密码：该文件的第一行")->type_name("FILE");
}

int RunInit(TToolArgs& a) {
  // Refused rather than ignored: without demo users nobody would get the password.
  if (a.NoDemo && !a.DemoPasswordFile.empty()) throw EToolUsage("--no-demo 不创建演示用户，不需要 --demo-password-file");
  TServerOptions options;
  options.SeedDemoData = !a.NoDemo;
  if (!a.DemoPasswordFile.empty()) {
    std::string text;
    if (!ReadFile(a.DemoPasswordFile, text)) throw EToolUsage("无法读取密码文件：" + a.DemoPasswordFile);
    // "abc\r\ndef" gives "abc". With no line end at all find_first_of returns npos and substr
    // takes the whole text; a file that starts with a line break gives an empty password, refused
    // next.
    options.DemoPassword = text.substr(0, text.find_first_of("\r\n"));
    if (options.DemoPassword.empty()) throw EToolUsage("密码文件的第一行为空：" + a.DemoPasswordFile);
  }
  const TStorageAddress storage = StorageOf(a);
  TBusinessServer server;
  std::string message;
  // Open and not OpenExisting, since the database may not exist yet.
  if (!server.Open(storage, options, &message)) throw std::runtime_error(message);
  // Running init again is not an error: an existing database ends here with kExitDone, and no
  // years or users are listed.
  if (!server.WasCreated()) {
    std::cout << "数据库已存在，结构已是最新：" << storage.Description() << "\n";
    return kExitDone;
  }
  std::cout << "已创建数据库：" << storage.Description() << "\n交易日历年份：";
  for (int y : server.CalendarYears()) std::cout << y << ' ';
  std::cout << "\n";
  for (const TUserInfo& u : server.Users()) {
    std::cout << "用户 " << u.Code << "（" << u.Name << "）"
              << (u.HasPassword ? "已设置初始密码" : "未设置密码，请用 kvsrv passwd 设置") << "\n";
  }
  if (a.NoDemo) std::cout << "没有账套与用户：用 kvsrv book-add、user-add、grant 添加\n";
  return kExitDone;
}

// ---- call

void DefineCall(CLI::App& c, TToolArgs& a) {
  AddArgument(c, "METHOD", a.Method, "业务方法名（kvsrv methods 列出全部）");
  AddArgument(c, "REQUEST", a.Request, "请求XML（无参数的方法可用 ''）；- 表示从标准输入读取");
  c.add_option("--user", a.CallUser, "以该用户的身份与权限执行（默认 admin）")->type_name("CODE");
  c.add_option("--format", a.Format, "输出格式 xml、table 或 csv（默认：输出到终端时为 table，否则为 xml）")
      ->type_name("FORMAT");
}

int RunCall(TToolArgs& a) {
  // Only a request of exactly "-" reads standard input, to its end and with blanks and line breaks
  // kept. An empty request is passed on as it is.
  if (a.Request == "-") a.Request.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return CallAndPrint(a, a.Method, a.Request);
}

// ---- import-calendar, set-date, methods

void DefineImport(CLI::App& c, TToolArgs& a) {
  AddArgument(c, "FILE", a.File, "休市日CSV：表头 date,reason，每行 yyyy-mm-dd,原因");
}

int RunImport(TToolArgs& a) {
  std::string text;
  if (!ReadFile(a.File, text)) throw EToolUsage("无法读取文件：" + a.File);
  TBusinessServer server;
  OpenExisting(server, a);
  // For "in/days.csv" the name passed is "days.csv". Without a slash find_last_of returns npos,
  // and npos + 1 wraps to 0, so "days.csv" stays whole.
  const int stored = server.ImportCalendar(text, a.File.substr(a.File.find_last_of('/') + 1));
  std::cout << "已导入" << stored << "个工作日休市日；日历覆盖年份：";
  for (int y : server.CalendarYears()) std::cout << y << ' ';
  std::cout << "\n";
  return kExitDone;
}

void DefineSetDate(CLI::App& c, TToolArgs& a) {
  AddArgument(c, "DATE", a.Date, "固定的数据库日期 yyyy-mm-dd；clock 恢复为系统时钟");
}

int RunSetDate(TToolArgs& a) {
  int day = 0;
  const bool clock = a.Date == "clock";
  // day is filled only when a date is parsed, so the code below tests clock before it uses day.
  if (!clock && !ParseRequestDate(a.Date, day))
    throw EToolUsage("不是有效的日期：" + a.Date + "，应为 yyyy-mm-dd 或 clock");
  TBusinessServer server;
  OpenExisting(server, a);
  server.SetDatabaseDate(clock ? std::string() : IsoDate(day));
  std::cout << (clock ? "数据库日期已恢复为系统时钟" : "已固定数据库日期：" + IsoDate(day)) << "\n";
  return kExitDone;
}

// ---- migrate

int RunMigrate(TToolArgs& a) {
  if (a.Pg.empty()) throw EToolUsage("缺少参数--pg：迁移的目标PostgreSQL数据库");
  // Here --db names the source and --pg the target, so both addresses are built directly instead
  // of taking the single one StorageOf gives.
  const TStorageAddress source = TStorageAddress::Sqlite(a.Db.empty() ? TBusinessServer::DefaultDatabasePath() : a.Db);
  // Checked before the copy, so a mistyped path is reported before the target is touched.
  if (!FileExists(source.Location)) throw std::runtime_error("数据库文件不存在：" + source.Location);
  const TStorageAddress target = TStorageAddress::Postgres(a.Pg);
  int total = 0;
  // CopyDatabase returns before the first line is printed, so a copy that throws lists no tables.
  for (const auto& [table, rows] : CopyDatabase(source, target)) {
    std::cout << table << '\t' << rows << "\n";
    total += rows;
  }
  std::cout << "已将" << source.Description() << "的" << total << "行数据迁移到" << target.Description()
            << "；用户需重新登录\n";
  return kExitDone;
}

// MethodNames is static, so this needs neither a server object nor a database.
int RunMethods(TToolArgs&) {
  for (const std::string& m : TBusinessServer::MethodNames()) std::cout << m << "\n";
  return kExitDone;
}

}  // namespace

int CallAndPrint(TToolArgs& a, const std::string& Method, const std::string& Request) {
  // A terminal gets the table, a pipe or file the XML as it came. A --format that is given
  // overrides both.
  TReplyFormat format = isatty(STDOUT_FILENO) ? rfTable : rfXml;
  if (!a.Format.empty() && !ParseReplyFormat(a.Format, format))
    throw EToolUsage("未知的输出格式：" + a.Format + "，可用 xml、table、csv");
  TBusinessServer server;
  OpenExisting(server, a);
  const TCallResult r = CallAs(server, a.CallUser, Method, Request);
  // Goes to standard error so that standard output holds only the data or the result.
  if (!r.Message.empty()) std::cerr << "kvsrv：" << r.Message << "\n";
  if (r.Data.empty()) {
    // A change answers no data: its result (a record's ID) is what it gives.
    std::cout << (format == rfTable ? "结果：" : "") << r.Result << "\n";
    return kExitDone;
  }
  const std::string out = FormatReplyData(r.Data, format);
  // Tables and CSV end with a line break already, while XML may not. Empty output gets none.
  std::cout << out << (out.empty() || out.back() == '\n' ? "" : "\n");
  return kExitDone;
}

// Opens the session from the user code alone, with no password asked. A failed login and a
// negative result both become exceptions, so callers see only results of 0 or above.
TCallResult CallAs(TBusinessServer& Server, const std::string& User, const std::string& Method,
                   const std::string& Request) {
  const TLoginResult login = Server.OpenTrustedSession(User);
  if (!login.Ok) throw std::runtime_error(login.Message);
  TCallResult r = Server.Call(login.Session, Method, Request);
  if (r.Result < 0)
    throw std::runtime_error(Method + " 被拒绝（结果 " + std::to_string(r.Result) + "）：" + r.Message);
  return r;
}

// migrate takes DefineNoArguments because no Define function here adds its --db and --pg. methods
// is the one row with false, and the one whose Run function uses no database.
std::vector<TToolCommand> DataCommands() {
  return {
      {"init", "创建数据库文件（结构、交易日历与演示数据）；已有的文件只补齐结构", true, DefineInit, RunInit},
      {"call", "以某用户执行业务方法，输出回复的数据", true, DefineCall, RunCall},
      {"import-calendar", "导入交易所休市日，按年份替换", true, DefineImport, RunImport},
      {"set-date", "固定数据库日期，或恢复为系统时钟", true, DefineSetDate, RunSetDate},
      {"methods", "列出业务方法", false, DefineNoArguments, RunMethods},
      {"migrate", "把数据库文件（--db，默认的文件）的全部数据迁移到空的PostgreSQL数据库（--pg）", true,
       DefineNoArguments, RunMigrate},
  };
}
