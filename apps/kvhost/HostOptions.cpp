// The command line of kvhost (see HostOptions.h), parsed with CLI11.
#include "apps/kvhost/HostOptions.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "apps/kvhost/HostExitCodes.h"

int ParseHostOptions(int argc, char** argv, THostOptions& Options) {
  CLI::App app("kvhost：费用结算日设置的桌面程序（业务服务器内嵌于本程序）", "kvhost");
  app.set_version_flag("--version", "kvhost 0.1");
  app.add_option("--db", Options.Database, "打开这个数据库文件，而不是默认的 $XDG_DATA_HOME/kvqavin/kv.db")
      ->type_name("FILE");
  app.add_flag("--login", Options.Login, "总是显示登录对话框");
  app.add_option("--snapshot", Options.SnapshotDir, "不显示窗口，把主窗口、新建对话框和筛选对话框画成 PNG 文件放进这个文件夹")
      ->type_name("DIR");
  app.add_flag("--pinned-fonts", Options.PinnedFonts, "截图用项目固定的字体文件（各机器结果相同）");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return hxDone;
  } catch (const CLI::CallForVersion&) {
    std::printf("%s\n", app.version().c_str());
    return hxDone;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "kvhost：%s（参见 kvhost --help）\n", e.what());
    return hxUsage;
  }
  if (Options.PinnedFonts && Options.SnapshotDir.empty()) {
    std::fprintf(stderr, "kvhost：--pinned-fonts 只能与 --snapshot 一起使用（参见 kvhost --help）\n");
    return hxUsage;
  }
  return -1;
}
