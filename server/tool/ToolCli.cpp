// The runner of the command table: CLI11 builds one subcommand per row,
// with Chinese labels in the help; whatever it refuses, and whatever a
// command raises, becomes one line on standard error and the exit status.
#include "server/tool/ToolCli.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "server/BusinessServer.h"
#include "server/FileModes.h"

namespace {

// Prints the one-line usage error with the hint to the help of the command
// (or of the program) and answers exit status 2.
int UsageError(const std::string& message, const CLI::App* command) {
  std::cerr << "kvsrv：" << message << "（参见 kvsrv " << (command ? command->get_name() + " " : "")
            << "--help）\n";
  return kExitUsage;
}

// What CLI11 refused, said as the rest of the tool says it.
std::string ParseErrorText(const CLI::ParseError& e, const CLI::App* command) {
  if (dynamic_cast<const CLI::RequiredError*>(&e) && command) {
    for (const CLI::Option* o : command->get_options())
      if (o->get_required() && o->count() == 0) return "缺少参数" + o->get_name();
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    const std::string what = e.what();
    return "选项" + what.substr(0, what.find(':')) + "缺少取值";
  }
  return std::string("命令行有误：") + e.what();
}

void UseChineseLabels(CLI::App& app) {
  auto f = app.get_formatter();
  f->label("Usage", "用法");
  f->label("OPTIONS", "选项");
  f->label("SUBCOMMAND", "命令");
  f->label("Positionals", "参数");
  f->label("REQUIRED", "");  // every argument is required
  f->column_width(34);
}

}  // namespace

void AddArgument(CLI::App& Command, const char* Name, std::string& Into, const char* Description) {
  Command.add_option(Name, Into, Description)->required()->type_name("");
}

int RunTool(int argc, char** argv, const std::vector<TToolCommand>& Commands, const char* Version) {
  TToolArgs args;
  CLI::App app("kvsrv：业务服务器数据库文件的管理工具", "kvsrv");
  UseChineseLabels(app);
  app.option_defaults()->group("选项");
  app.set_help_flag("-h,--help", "显示帮助并退出");
  app.set_version_flag("--version", std::string("kvsrv ") + Version, "显示版本并退出");
  // Left-over words are refused below, in the tool's own words.
  app.allow_extras();
  app.require_subcommand(0, 1);
  app.footer("数据库文件默认为 $XDG_DATA_HOME/kvqavin/kv.db；--pg 改用PostgreSQL数据库。命令的参数与选项：kvsrv 命令 --help。\n"
             "退出状态：0 完成，1 被拒绝或失败，2 用法错误。");
  std::vector<std::pair<CLI::App*, const TToolCommand*>> table;
  for (const TToolCommand& c : Commands) {
    CLI::App* sub = app.add_subcommand(c.Name, c.Summary);
    sub->group("命令");
    sub->set_help_flag("-h,--help", "显示帮助并退出");
    if (c.UsesDatabase) {
      sub->add_option("--db", args.Db, "数据库文件")->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
      sub->add_option("--pg", args.Pg, "PostgreSQL连接串（代替数据库文件）")
          ->type_name("CONNINFO")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    c.Define(*sub, args);
    table.emplace_back(sub, &c);
  }

  const CLI::App* chosen = nullptr;
  const TToolCommand* command = nullptr;
  const auto findChosen = [&] {
    for (const auto& [sub, c] : table) {
      if (sub->parsed()) chosen = sub, command = c;
    }
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    findChosen();
    return UsageError(ParseErrorText(e, chosen), chosen);
  }
  findChosen();
  if (command == nullptr) {
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty()) return UsageError("缺少命令", nullptr);
    return UsageError((rest[0][0] == '-' ? "未知选项：" : "未知命令：") + rest[0], nullptr);
  }
  if (const std::vector<std::string> rest = app.remaining(true); !rest.empty()) {
    return UsageError((rest[0][0] == '-' ? "未知选项：" : "多余的参数：") + rest[0], chosen);
  }
  if (command->UsesDatabase && args.Pg.empty()) {
    // A file others may read or write holds every password hash and record.
    const std::string file = args.Db.empty() ? TBusinessServer::DefaultDatabasePath() : args.Db;
    if (const std::string w = DatabaseAccessWarning(file); !w.empty()) std::cerr << "kvsrv：警告：" << w << "\n";
  }
  try {
    return command->Run(args);
  } catch (const EToolUsage& e) {
    return UsageError(e.what(), chosen);
  } catch (const std::exception& e) {
    std::cerr << "kvsrv：" << e.what() << "\n";
    return kExitRefused;
  }
}
