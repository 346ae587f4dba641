// The log of kvbizd: one JSON object a line (time in UTC with milliseconds,
// level, event, then the fields of the event), written whole under a lock so
// that lines of several threads never mix, and flushed at once. What goes in
// is chosen by the callers, who never pass a password, a session token, a
// request's text or a connection string with its password.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// A field of a log line: a text (quoted and escaped) or a number.
struct TLogField {
  TLogField(const char* name, std::string_view text) : Name(name), Value(Quoted(text)) {}
  TLogField(const char* name, const char* text) : TLogField(name, std::string_view(text)) {}
  TLogField(const char* name, const std::string& text) : TLogField(name, std::string_view(text)) {}
  TLogField(const char* name, std::int64_t number) : Name(name), Value(std::to_string(number)) {}
  TLogField(const char* name, int number) : TLogField(name, std::int64_t(number)) {}
  TLogField(const char* name, double number);
  // The text as a JSON string, quotes included.
  static std::string Quoted(std::string_view text);

  const char* Name;
  std::string Value;
};

class TDaemonLog {
 public:
  // Writes to standard error until a file is opened.
  TDaemonLog() = default;
  ~TDaemonLog();
  TDaemonLog(const TDaemonLog&) = delete;
  TDaemonLog& operator=(const TDaemonLog&) = delete;

  // Appends to the file from now on (created with mode 0600); false with the reason.
  bool OpenFile(const std::string& path, std::string& message);
  // Writes one line: level ("info", "warn", "error"), event and fields.
  void Write(const char* level, const char* event, const std::vector<TLogField>& fields = {});

 private:
  std::mutex FMutex;
  std::FILE* FFile = nullptr;  // owned; null: standard error
};
