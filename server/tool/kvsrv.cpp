// kvsrv: the administration tool of the business server. It works on the
// database file through the same library the host uses: creates and seeds
// it, runs a business call as a given user, imports exchange closures and
// administers users, account sets, forms and rights. Exit status: 0 done,
// 1 refused or failed, 2 bad usage.
#include "server/tool/ToolCommands.h"

int main(int argc, char** argv) {
  std::vector<TToolCommand> commands = DataCommands();
  for (TToolCommand& c : AdminCommands()) commands.push_back(c);
  for (TToolCommand& c : ReminderCommands()) commands.push_back(c);
  return RunTool(argc, argv, commands, KV_VERSION);
}
