// Helpers the kvsrv commands share.
#include <sys/stat.h>

#include <cctype>
#include <stdexcept>

#include "server/BusinessServer.h"
#include "server/tool/ToolCommands.h"

// Turns the --db and --pg values into one storage address and opens it with creation switched off.
// Bad values raise EToolUsage, which RunTool answers with exit 2; a database that cannot be opened
// raises runtime_error, exit 1.
void DefineNoArguments(CLI::App&, TToolArgs&) {}

bool FileExists(const std::string& Path) {
  struct stat st{};
  return stat(Path.c_str(), &st) == 0;
}

TStorageAddress StorageOf(const TToolArgs& Args) {
  if (!Args.Pg.empty()) {
    if (!Args.Db.empty()) throw EToolUsage("--db 与 --pg 只能给出其一");
    return TStorageAddress::Postgres(Args.Pg);
  }
  return TStorageAddress::Sqlite(Args.Db.empty() ? TBusinessServer::DefaultDatabasePath() : Args.Db);
}

void OpenExisting(TBusinessServer& Server, const TToolArgs& Args) {
  const TStorageAddress storage = StorageOf(Args);
  // Only a file can be looked for beforehand; for PostgreSQL the message from Open is the refusal.
  if (storage.Kind == skSqlite && !FileExists(storage.Location)) {
    throw std::runtime_error("数据库文件不存在：" + storage.Location + "（请先运行 kvsrv init）");
  }
  TServerOptions options;
  options.CreateIfMissing = false;
  std::string message;
  if (!Server.Open(storage, options, &message)) throw std::runtime_error(message);
}

int WholeNumber(const std::string& Text, const char* What) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(Text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stoi skips leading blanks and stops at the first foreign character: "12x" uses 2 of 3, and "
  // 5" is caught by isspace.
  if (used == 0 || used != Text.size() || std::isspace(static_cast<unsigned char>(Text[0])))
    throw EToolUsage(std::string(What) + "不是整数：" + Text);
  return value;
}

