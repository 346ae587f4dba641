// The command line of kvhost (see HostOptions.h).
#include "apps/kvhost/HostOptions.h"

#include <cstdio>
#include <string_view>

#include "apps/kvhost/HostExitCodes.h"

namespace {

// Turns the command line into THostOptions, or into an exit status when the run should end at
// once. Words are read from left to right, and the first bad one stops the parsing, as does --help
// or --version, so later words are not looked at.
constexpr const char* kUsage =
    "用法: kvhost [选项]\n"
    "费用结算日设置的桌面程序；业务服务器内嵌于本程序。\n"
    "\n"
    "选项:\n"
    "  --db FILE        打开这个数据库文件，而不是默认的 $XDG_DATA_HOME/kvqavin/kv.db\n"
    "  --login          总是显示登录对话框\n"
    "  --snapshot DIR   不显示窗口：把主窗口、新建对话框和筛选对话框画成 PNG 文件放进 DIR\n"
    "  --pinned-fonts   用项目固定的字体文件显示和作画，各机器结果相同（用于截图和测试）\n"
    "  --first-paint    主窗口画好后即退出（与 --snapshot 一起用：只画主窗口）；用于测量启动时间\n"
    "  -h, --help       显示本说明\n"
    "  --version        显示版本\n";

int usageError(const std::string& what) {
  std::fprintf(stderr, "kvhost：%s（参见 kvhost --help）\n", what.c_str());
  return hxUsage;
}

}  // namespace

int ParseHostOptions(int argc, char** argv, THostOptions& Options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option with a value takes it after "=" or as the next word.
    auto value = [&](std::string_view name, std::string& into) {
      // The character after the name must be "=". For "--db=x.db" the name has 4 characters,
      // arg[4] is "=", and "x.db" is stored. The lambda answers 0 when the word is not this
      // option, -1 when a value was stored, and the usage status when the value is missing.
      if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        into = std::string(arg.substr(name.size() + 1));
        return into.empty() ? usageError("选项" + std::string(name) + "缺少取值") : -1;
      }
      if (arg != name) return 0;
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usageError("选项" + std::string(name) + "缺少取值");
      // Moving i here keeps the loop from reading the value again as an option of its own.
      into = argv[++i];
      return -1;
    };
    int taken = 0;
    if (arg == "-h" || arg == "--help") {
      std::printf("%s", kUsage);
      return hxDone;
    }
    if (arg == "--version") {
      std::printf("kvhost 0.1\n");
      return hxDone;
    }
    if (arg == "--login") {
      Options.Login = true;
    } else if (arg == "--pinned-fonts") {
      Options.PinnedFonts = true;
    } else if (arg == "--first-paint") {
      Options.FirstPaint = true;
    } else if ((taken = value("--db", Options.Database)) != 0 || (taken = value("--snapshot", Options.SnapshotDir)) != 0) {
      // Only a positive answer is an error. With -1 the value is stored and the loop goes on.
      if (taken > 0) return taken;
    } else if (!arg.empty() && arg[0] == '-') {
      return usageError("未知选项：" + std::string(arg));
    } else {
      return usageError("多余的参数：" + std::string(arg));
    }
  }
  return -1;
}
