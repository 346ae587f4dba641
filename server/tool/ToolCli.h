// The command table of kvsrv and how a command line reaches it. Each command
// is one row: its name, a line for the help, whether it works on a database
// (and so takes --db FILE or --pg CONNINFO), a function that declares its arguments and
// options on its own CLI11 subcommand, and the function that runs it. The
// runner parses, refuses what no command takes, prints help and version, and
// turns every outcome into the exit status: 0 done, 1 refused or failed, 2
// bad usage; errors go to standard error as one line.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// Bad usage a command finds in its values (a number that is not one, a bad
// date, an unknown format): exit 2, the message with a hint to the help.
class EToolUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Any other exception a command raises is a refusal or failure: exit 1.

// Every value a command line can carry; each command binds the ones it takes.
struct TToolArgs {
  std::string Db;  // --db, "" when not given (the default database file)
  std::string Pg;  // --pg, a PostgreSQL connection string instead of the file
  // Positionals, bound by name by the commands that take them.
  std::string UserCode, Name, Book, Bits, Form, Method, Request, File, Date;
  // Options of single commands.
  std::string CallUser = "admin";  // call --user
  std::string Format;              // call --format ("" until chosen)
  std::string DemoPasswordFile;    // init --demo-password-file
  bool NoDemo = false;             // init --no-demo
  std::vector<std::string> Types;  // book-add / book-rename --type
  std::string Days;                // due --days
  std::string Fund, From, To;      // ics --fund, --from, --to
};

struct TToolCommand {
  const char* Name;
  const char* Summary;  // one line in the command list
  bool UsesDatabase;    // takes --db FILE and --pg CONNINFO
  void (*Define)(CLI::App& Command, TToolArgs& Args);
  int (*Run)(TToolArgs& Args);  // the exit status; raises EToolUsage or refuses by raising
};

// Declares a required positional argument NAME bound to Into.
void AddArgument(CLI::App& Command, const char* Name, std::string& Into, const char* Description);

// Parses the command line against the commands and runs the chosen one;
// answers the exit status. --help/-h (also after a command) and --version
// print to standard output and answer 0.
int RunTool(int argc, char** argv, const std::vector<TToolCommand>& Commands, const char* Version);
