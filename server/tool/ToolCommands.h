// The rows of kvsrv's command table and the helpers the commands share.
#pragma once
#include <string>
#include <vector>

#include "server/tool/ToolCli.h"

class TBusinessServer;

// init, call, import-calendar, set-date, methods.
std::vector<TToolCommand> DataCommands();
// users, books, forms and rights: list, add, rename, remove, grant, revoke, passwd.
std::vector<TToolCommand> AdminCommands();

// The Define of a command without arguments or options of its own.
void DefineNoArguments(CLI::App& Command, TToolArgs& Args);
bool FileExists(const std::string& Path);
// Opens the existing database file of the arguments; a refusal (exit 1)
// naming the file when it is missing or cannot be used. Every command but
// init works on an existing file.
void OpenExisting(TBusinessServer& Server, const std::string& Path);
// The whole number of the text; EToolUsage "<What>不是整数：<text>" otherwise.
int WholeNumber(const std::string& Text, const char* What);
