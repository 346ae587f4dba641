// The kvsrv administration tool, run as a program on a real file: each
// command's output and exit status (0 done, 1 refused or failed, 2 bad
// arguments), and that its changes reach the server.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/server/ServerFixture.h"

namespace {

std::string ToolPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? std::size_t(n) : 0);
  return self.substr(0, self.find_last_of('/') + 1) + "kvsrv";
}

struct TRun {
  int Status = -1;
  std::string Output;  // standard output and error
};

// Runs kvsrv with the arguments (and one line on its standard input).
TRun RunTool(const std::string& args, const std::string& input = "") {
  TRun r;
  const std::string feed = input.empty() ? "" : "printf '%s\\n' '" + input + "' | ";
  FILE* p = popen((feed + "KVSRV_DEMO_PASSWORD=tool-pw " + ToolPath() + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.Output.append(buf, n);
  const int status = pclose(p);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct TToolCase {
  const char* Args;  // {db} is the database option, {dir} the test folder
  int Status;
  const char* Output;  // a part of the expected output
};

TEST(KvsrvTool, CommandsAndExitStatus) {
  TTempFolder folder;
  std::ofstream(folder.File("2027.csv")) << "date,reason\n2027-01-01,元旦\n";
  std::ofstream(folder.File("bad.csv")) << "date,reason\n2027-02-30,x\n";
  const TToolCase cases[] = {
      {"", 2, "用法"},
      {"frobnicate", 2, "未知命令：frobnicate"},
      {"users --verbose", 2, "未知选项：--verbose"},
      {"users {db}", 1, "数据库文件不存在"},
      {"init {db}", 0, "已创建数据库"},
      {"init {db}", 0, "数据库已存在"},
      {"users {db}", 0, "operator\t操作员\t有密码"},
      {"grant operator 1004 3 {db}", 0, "已设置"},
      {"users {db}", 0, "账套 1004 权限 3"},
      {"grant operator 1004 9 {db}", 2, "权限位应为0到7的数字"},
      {"grant operator abc 1 {db}", 2, "账套编号不是数字"},
      {"grant nobody 1001 1 {db}", 1, "用户不存在：nobody"},
      {"grant operator 9999 1 {db}", 1, "账套不存在：9999"},
      {"revoke operator 1004 {db}", 0, "已取消"},
      {"grant-form operator TFrmQAVIN_PLUS 3 {db}", 0, "已设置"},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2025-10-01\" />' {db} --user operator", 0,
       "result: 0\nmessage: \ndata:\n"},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2025-10-01\" />' {db}", 0, "l_date='20251009'"},
      {"call QAVIN_PLUS_Del '<Params ItemID=\"21\"/>' {db} --user operator", 1, "result: -2\nmessage: 没有账套1002的删除权限"},
      {"call QAVIN_PLUS_LIST {db}", 2, "需要方法名和请求XML"},
      {"call KV_GetCurrentUser '' {db} --user nobody", 1, "用户不存在：nobody"},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2027-03-01\" />' {db}", 1, "交易日历未包含2027年"},
      {"import-calendar {dir}/bad.csv {db}", 1, "第2行"},
      {"import-calendar {dir}/2027.csv {db}", 0, "2024 2025 2026 2027"},
      {"import-calendar {dir}/missing.csv {db}", 2, "无法读取文件"},
      {"call QAVIN_PLUS_GetNextValidDay '<Param sDate=\"2027-03-01\" />' {db}", 0, "l_date='20270301'"},
      {"set-date 2025-06-30 {db}", 0, "已设置"},
      {"call KV_GetDatabaseDate '' {db}", 0, "D_DATE='2025-06-30T00:00:00'"},
      {"set-date 30.06.2025 {db}", 1, "不是有效的日期"},
      {"methods", 0, "QAVIN_PLUS_GetPrevValidDay\n"},
  };
  for (const TToolCase& c : cases) {
    std::string args = c.Args;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{db}", "--db " + folder.File("kv.db")}, {"{dir}", folder.Path()}}) {
      for (std::size_t at; (at = args.find(key)) != std::string::npos;) args.replace(at, key.size(), value);
    }
    SCOPED_TRACE(args);
    const TRun r = RunTool(args);
    EXPECT_EQ(r.Status, c.Status) << r.Output;
    EXPECT_NE(r.Output.find(c.Output), std::string::npos) << r.Output;
  }
  // The demo password came from the environment; passwd sets a new one from standard input.
  TBusinessServer server;
  ASSERT_TRUE(server.Open(folder.File("kv.db")));
  EXPECT_TRUE(server.Login("operator", "tool-pw").Ok);
  server.Close();
  EXPECT_EQ(RunTool("passwd operator --db " + folder.File("kv.db"), "new secret").Status, 0);
  ASSERT_TRUE(server.Open(folder.File("kv.db")));
  EXPECT_TRUE(server.Login("operator", "new secret").Ok);
  EXPECT_FALSE(server.Login("operator", "tool-pw").Ok);
}

}  // namespace
