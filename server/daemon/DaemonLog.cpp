// TDaemonLog.
#include "server/daemon/DaemonLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

// Three decimals, left unquoted so that the value is a JSON number: 12.3456 becomes 12.346.
TLogField::TLogField(const char* name, double number) : Name(name) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", number);
  Value = buf;
}

std::string TLogField::Quoted(std::string_view text) {
  std::string out = "\"";
  // unsigned char keeps the bytes of UTF-8 text at 0x80 and above; as negative chars they would
  // pass the test for control characters below.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

TDaemonLog::~TDaemonLog() {
  if (FFile) std::fclose(FFile);
}

bool TDaemonLog::OpenFile(const std::string& path, std::string& message) {
  // The mode applies only when the file is created. O_APPEND puts each write at the current end of
  // the file.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  std::FILE* f = fd >= 0 ? fdopen(fd, "a") : nullptr;
  if (!f) {
    // Built before close, which could change errno.
    message = "无法打开日志文件" + path + "：" + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  // The new file is already open, so a failure above leaves the old destination in use. The swap
  // needs the lock because Write may be using FFile on another thread.
  std::lock_guard<std::mutex> lock(FMutex);
  if (FFile) std::fclose(FFile);
  FFile = f;
  return true;
}

void TDaemonLog::Write(const char* level, const char* event, const std::vector<TLogField>& fields) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  std::string line = std::string("{\"ts\":\"") + stamp + "\",\"level\":" + TLogField::Quoted(level) +
                     ",\"event\":" + TLogField::Quoted(event);
  for (const TLogField& f : fields) {
    line += ",";
    line += TLogField::Quoted(f.Name);
    line += ":";
    // Value is already in JSON form, so quoting it again would spoil it.
    line += f.Value;
  }
  line += "}\n";
  // The line is complete by now, so the lock is held only while writing and flushing.
  std::lock_guard<std::mutex> lock(FMutex);
  std::FILE* out = FFile ? FFile : stderr;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}
