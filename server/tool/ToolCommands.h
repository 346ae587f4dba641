// The rows of kvsrv's command table and the helpers the commands share.
#pragma once
#include <string>
#include <vector>

#include "server/Storage.h"
#include "server/tool/ToolCli.h"

class TBusinessServer;
struct TCallResult;

// init, call, import-calendar, set-date, methods, migrate.
std::vector<TToolCommand> DataCommands();
// users, books, forms and rights: list, add, rename, remove, grant, revoke, passwd.
std::vector<TToolCommand> AdminCommands();
// due and ics: the settlement dates whose reminders run, and the calendar file.
std::vector<TToolCommand> ReminderCommands();

// Runs the method as User (a trusted session) on the opened server; a
// negative result is a refusal naming the method, its result and its message.
TCallResult CallAs(TBusinessServer& Server, const std::string& User, const std::string& Method,
                   const std::string& Request);
// Opens the database of the arguments, runs the method as --user and prints
// the reply's data in --format (table on a terminal, xml otherwise), or the
// result of a change; EToolUsage for an unknown format.
int CallAndPrint(TToolArgs& Args, const std::string& Method, const std::string& Request);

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
