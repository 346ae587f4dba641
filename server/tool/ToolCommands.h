// The rows of kvsrv's command table and the helpers the commands share.
#pragma once
#include <string>
#include <vector>

#include "server/Storage.h"
#include "server/tool/ToolCli.h"

class TBusinessServer;

// init, call, import-calendar, set-date, methods, migrate.
std::vector<TToolCommand> DataCommands();
// users, books, forms and rights: list, add, rename, remove, grant, revoke, passwd.
std::vector<TToolCommand> AdminCommands();

// The Define of a command without arguments or options of its own.
void DefineNoArguments(CLI::App& Command, TToolArgs& Args);
bool FileExists(const std::string& Path);
// The database of the arguments: --pg, or the file of --db (the default
// file without it); EToolUsage when both are given.
TStorageAddress StorageOf(const TToolArgs& Args);
// Opens the existing database of the arguments; a refusal (exit 1) naming
// it when it is missing, not set up or cannot be used. Every command but
// init works on an existing database.
void OpenExisting(TBusinessServer& Server, const TToolArgs& Args);
// The whole number of the text; EToolUsage "<What>不是整数：<text>" otherwise.
int WholeNumber(const std::string& Text, const char* What);
