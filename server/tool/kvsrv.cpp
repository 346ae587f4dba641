// kvsrv: the administration tool of the business server. It works on the
// database file through the same library the host uses: creates and seeds
// it, runs a business call as a given user, imports exchange closures and
// manages users and their rights. Exit status: 0 done, 1 refused or failed,
// 2 bad arguments.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "server/BusinessServer.h"
#include "server/FileModes.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "用法：kvsrv 命令 [参数] [--db 文件]\n"
    "  init [--no-demo] [--demo-password-file 文件]   创建数据库（结构、交易日历与演示数据）\n"
    "  call 方法 '请求XML' [--user 用户代码]          以该用户执行业务方法（默认 admin）\n"
    "  import-calendar 文件.csv                       导入休市日（按年份替换）\n"
    "  users                                          列出用户及其权限\n"
    "  grant 用户代码 账套编号 权限位                  设置账套权限（1 编辑/撤回，2 删除，4 复核）\n"
    "  revoke 用户代码 账套编号                        取消账套的可见与权限\n"
    "  grant-form 用户代码 窗体名称 权限位             设置窗体权限\n"
    "  passwd 用户代码                                从标准输入的第一行读取新密码\n"
    "  set-date yyyy-mm-dd|clock                      固定数据库日期，clock 恢复为系统时钟\n"
    "  methods                                        列出业务方法\n"
    "数据库默认为 $XDG_DATA_HOME/kvqavin/kv.db。\n";

struct TArgs {
  std::string Command;
  std::vector<std::string> Positional;
  std::string Db;
  std::string User = "admin";
  std::string DemoPasswordFile;
  bool NoDemo = false;
};

int Usage(const std::string& error) {
  std::cerr << "kvsrv：" << error << "\n\n" << kUsage;
  return kExitUsage;
}

// Splits the command line; answers false with the error for a bad option.
bool ParseArgs(int argc, char** argv, TArgs& args, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = "选项" + a + "缺少取值";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--db") {
      if (!value(args.Db)) return false;
    } else if (a == "--user") {
      if (!value(args.User)) return false;
    } else if (a == "--demo-password-file") {
      if (!value(args.DemoPasswordFile)) return false;
    } else if (a == "--no-demo") {
      args.NoDemo = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      error = "未知选项：" + a;
      return false;
    } else if (args.Command.empty()) {
      args.Command = a;
    } else {
      args.Positional.push_back(a);
    }
  }
  if (args.Db.empty()) args.Db = TBusinessServer::DefaultDatabasePath();
  return true;
}

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// A whole number, or false.
bool ToInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 10) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (s[0] == '-') v = -v;
  if (v < -2147483647LL || v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

// Opens an existing database file (every command but init).
bool OpenExisting(TBusinessServer& server, const std::string& path) {
  if (!Exists(path)) {
    std::cerr << "kvsrv：数据库文件不存在：" << path << "（请先运行 kvsrv init）\n";
    return false;
  }
  std::string message;
  if (!server.Open(path, &message)) {
    std::cerr << "kvsrv：" << message << "\n";
    return false;
  }
  return true;
}

int Init(const TArgs& args) {
  if (!args.Positional.empty()) return Usage("init 不接受参数：" + args.Positional[0]);
  TServerOptions options;
  options.SeedDemoData = !args.NoDemo;
  if (!args.DemoPasswordFile.empty()) {
    std::string text;
    if (!ReadFile(args.DemoPasswordFile, text)) return Usage("无法读取密码文件：" + args.DemoPasswordFile);
    options.DemoPassword = text.substr(0, text.find_first_of("\r\n"));
    if (options.DemoPassword.empty()) return Usage("密码文件的第一行为空：" + args.DemoPasswordFile);
  }
  const bool existed = Exists(args.Db);
  TBusinessServer server;
  std::string message;
  if (!server.Open(args.Db, options, &message)) {
    std::cerr << "kvsrv：" << message << "\n";
    return kExitFailed;
  }
  if (existed) {
    std::cout << "数据库已存在，结构已是最新：" << args.Db << "\n";
    return 0;
  }
  std::cout << "已创建数据库：" << args.Db << "\n";
  std::cout << "交易日历年份：";
  for (int y : server.CalendarYears()) std::cout << y << ' ';
  std::cout << "\n";
  for (const TUserInfo& u : server.Users()) {
    std::cout << "用户 " << u.Code << "（" << u.Name << "）"
              << (u.HasPassword ? "已设置初始密码" : "未设置密码，请用 kvsrv passwd 设置") << "\n";
  }
  return 0;
}

int Call(const TArgs& args) {
  if (args.Positional.size() != 2) return Usage("call 需要方法名和请求XML两个参数");
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  const TLoginResult login = server.OpenTrustedSession(args.User);
  if (!login.Ok) {
    std::cerr << "kvsrv：" << login.Message << "\n";
    return kExitFailed;
  }
  const TCallResult r = server.Call(login.Session, args.Positional[0], args.Positional[1]);
  std::cout << "result: " << r.Result << "\n";
  std::cout << "message: " << r.Message << "\n";
  std::cout << "data:\n" << r.Data << (r.Data.empty() || r.Data.back() == '\n' ? "" : "\n");
  return r.Result >= 0 ? 0 : kExitFailed;
}

int ImportCalendar(const TArgs& args) {
  if (args.Positional.size() != 1) return Usage("import-calendar 需要一个CSV文件");
  std::string text;
  if (!ReadFile(args.Positional[0], text)) return Usage("无法读取文件：" + args.Positional[0]);
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  const std::string& file = args.Positional[0];
  const int stored = server.ImportCalendar(text, file.substr(file.find_last_of('/') + 1));
  std::cout << "已导入" << stored << "个工作日休市日；日历覆盖年份：";
  for (int y : server.CalendarYears()) std::cout << y << ' ';
  std::cout << "\n";
  return 0;
}

int Users(const TArgs& args) {
  if (!args.Positional.empty()) return Usage("users 不接受参数");
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  for (const TUserInfo& u : server.Users()) {
    std::cout << u.ID << '\t' << u.Code << '\t' << u.Name << '\t'
              << (u.HasPassword ? "有密码" : "无密码") << "\n";
    for (const auto& [book, bits] : u.BookRights) std::cout << "\t账套 " << book << " 权限 " << bits << "\n";
    for (const auto& [form, bits] : u.FormRights) std::cout << "\t窗体 " << form << " 权限 " << bits << "\n";
  }
  return 0;
}

int Grant(const TArgs& args, bool form) {
  const char* name = form ? "grant-form" : "grant";
  if (args.Positional.size() != 3) return Usage(std::string(name) + " 需要三个参数");
  int book = 0;
  int bits = 0;
  if (!form && !ToInt(args.Positional[1], book)) return Usage("账套编号不是数字：" + args.Positional[1]);
  if (!ToInt(args.Positional[2], bits) || bits < 0 || bits > 7) {
    return Usage("权限位应为0到7的数字：" + args.Positional[2]);
  }
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  if (form) server.GrantForm(args.Positional[0], args.Positional[1], bits);
  else server.Grant(args.Positional[0], book, bits);
  std::cout << "已设置\n";
  return 0;
}

int Revoke(const TArgs& args) {
  int book = 0;
  if (args.Positional.size() != 2) return Usage("revoke 需要用户代码和账套编号");
  if (!ToInt(args.Positional[1], book)) return Usage("账套编号不是数字：" + args.Positional[1]);
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  server.Revoke(args.Positional[0], book);
  std::cout << "已取消\n";
  return 0;
}

int Passwd(const TArgs& args) {
  if (args.Positional.size() != 1) return Usage("passwd 需要用户代码");
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) return Usage("标准输入中没有新密码");
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  server.SetPassword(args.Positional[0], password);
  std::cout << "已设置密码\n";
  return 0;
}

int SetDate(const TArgs& args) {
  if (args.Positional.size() != 1) return Usage("set-date 需要日期或 clock");
  TBusinessServer server;
  if (!OpenExisting(server, args.Db)) return kExitFailed;
  server.SetDatabaseDate(args.Positional[0] == "clock" ? std::string() : args.Positional[0]);
  std::cout << "已设置\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TArgs args;
  std::string error;
  if (!ParseArgs(argc, argv, args, error)) return Usage(error);
  if (const std::string w = DatabaseAccessWarning(args.Db); !w.empty()) std::cerr << "kvsrv：警告：" << w << "\n";
  try {
    const std::string& c = args.Command;
    if (c == "init") return Init(args);
    if (c == "call") return Call(args);
    if (c == "import-calendar") return ImportCalendar(args);
    if (c == "users") return Users(args);
    if (c == "grant") return Grant(args, false);
    if (c == "grant-form") return Grant(args, true);
    if (c == "revoke") return Revoke(args);
    if (c == "passwd") return Passwd(args);
    if (c == "set-date") return SetDate(args);
    if (c == "methods") {
      for (const std::string& m : TBusinessServer::MethodNames()) std::cout << m << "\n";
      return 0;
    }
    if (c == "help" || c.empty()) {
      std::cout << kUsage;
      return c.empty() ? kExitUsage : 0;
    }
    return Usage("未知命令：" + c);
  } catch (const std::exception& e) {
    std::cerr << "kvsrv：" << e.what() << "\n";
    return kExitFailed;
  }
}
