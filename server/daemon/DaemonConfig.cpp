// Reading and checking the settings of kvbizd.
#include "server/daemon/DaemonConfig.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "server/protocol/BizProtocol.h"

namespace {

std::string Trimmed(std::string_view s) {
  // "\r" counts as blank so that files with Windows line ends read the same; "\n" cannot occur, as
  // the lines are already cut there.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The whole text has to be the number: "80x" stops at the "x" and fails, and a number too large
// for int fails through ec. On failure into is left alone, so the setting keeps its default.
bool WholeNumber(const std::string& text, int min, int max, int& into) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  into = v;
  return true;
}

// One known key: its section and name, and how its value is stored; the
// answer is the problem with the value ("" when it is good).
struct TKey {
  const char* Section;
  const char* Name;
  std::function<std::string(TDaemonConfig&, const std::string&)> Store;
};

// The member pointer lets one function serve all the int settings; both bounds are allowed values.
// The lambda captures by copy because it lives on in the key table after this call.
std::function<std::string(TDaemonConfig&, const std::string&)> Number(int TDaemonConfig::*field, int min, int max) {
  return [=](TDaemonConfig& c, const std::string& v) -> std::string {
    if (WholeNumber(v, min, max, c.*field)) return {};
    return "应为" + std::to_string(min) + "到" + std::to_string(max) + "之间的整数：" + v;
  };
}

// Takes any text, an empty one included; whether it names a usable address or file is left to
// CheckDaemonConfig.
std::function<std::string(TDaemonConfig&, const std::string&)> Text(std::string TDaemonConfig::*field) {
  return [=](TDaemonConfig& c, const std::string& v) -> std::string {
    c.*field = v;
    return {};
  };
}

std::function<std::string(TDaemonConfig&, const std::string&)> Database(TStorageKind kind) {
  return [=](TDaemonConfig& c, const std::string& v) -> std::string {
    // Both database keys write the same Storage, so a location already present means the other key
    // came first. The same key given twice does not get this far: the parser reports it as a
    // duplicate.
    if (!c.Storage.Location.empty()) return "只能给出 postgresql 与 sqlite 之一";
    if (v.empty()) return "不能为空";
    c.Storage = {kind, v};
    return {};
  };
}

// The parser takes the known sections from this table as well, so a section exists only through
// its keys. A new setting needs a field in TDaemonConfig and an entry here.
const std::vector<TKey>& Keys() {
  static const std::vector<TKey> keys = {
      {"listen", "address", Text(&TDaemonConfig::Address)},
      {"listen", "port", Number(&TDaemonConfig::Port, 0, 65535)},
      {"listen", "threads", Number(&TDaemonConfig::Threads, 1, 1024)},
      {"listen", "certificate", Text(&TDaemonConfig::Certificate)},
      {"listen", "key", Text(&TDaemonConfig::Key)},
      {"database", "postgresql", Database(skPostgres)},
      {"database", "sqlite", Database(skSqlite)},
      {"database", "connections", Number(&TDaemonConfig::Connections, 1, 256)},
      {"database", "busy_timeout_ms", Number(&TDaemonConfig::BusyTimeoutMs, 1, 600000)},
      {"sessions", "lifetime_minutes", Number(&TDaemonConfig::SessionMinutes, 1, 60 * 24 * 31)},
      {"limits", "max_request_bytes", Number(&TDaemonConfig::MaxRequestBytes, 1024, 64 << 20)},
      {"limits", "calls_per_second",
       [](TDaemonConfig& c, const std::string& v) -> std::string {
         double d = 0;
         const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
         // !(d > 0) also refuses "nan", which d <= 0 would let through, and the upper bound
         // refuses "inf". The limiter divides by this rate, so zero must not pass.
         if (ec != std::errc() || end != v.data() + v.size() || !(d > 0) || d > 1e6) return "应为大于0的数：" + v;
         c.CallsPerSecond = d;
         return {};
       }},
      {"limits", "burst", Number(&TDaemonConfig::Burst, 1, 1000000)},
      {"limits", "read_timeout_seconds", Number(&TDaemonConfig::ReadTimeoutSeconds, 1, 3600)},
      {"limits", "keep_alive_seconds", Number(&TDaemonConfig::KeepAliveSeconds, 1, 3600)},
      {"log", "file", Text(&TDaemonConfig::LogFile)},
  };
  return keys;
}

bool Readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace

// Goes on after an error so that one run reports all of them; settings that are good are stored
// even when others are not. Success is judged by the errors added here, not by those the caller
// already had in the list.
bool ParseDaemonConfig(std::string_view text, TDaemonConfig& config, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  // Drops a UTF-8 byte order mark, which would otherwise stick to the first line and hide its "["
  // or "#".
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string section;
  std::set<std::string> seen;
  int number = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string line = Trimmed(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // Counted before blank and comment lines are skipped, so the number matches the one an editor
    // shows.
    const std::string where = "第" + std::to_string(++number) + "行：";
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      // A lone "[" ends here too, since its last character is not "]"; the substr below can
      // therefore rely on at least two characters.
      if (line.back() != ']') {
        errors.push_back(where + "节名缺少“]”：" + line);
        continue;
      }
      section = Trimmed(std::string_view(line).substr(1, line.size() - 2));
      bool known = false;
      for (const TKey& k : Keys()) known = known || section == k.Section;
      // The unknown name stays the current section, so the keys under it are reported as unknown
      // as well.
      if (!known) errors.push_back(where + "未知的节 [" + section + "]");
      continue;
    }
    // Only the first "=" separates: "postgresql = host=db user=app" gives the value "host=db
    // user=app".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      errors.push_back(where + "应为“名称 = 值”：" + line);
      continue;
    }
    const std::string name = Trimmed(std::string_view(line).substr(0, eq));
    const std::string value = Trimmed(std::string_view(line).substr(eq + 1));
    const TKey* key = nullptr;
    for (const TKey& k : Keys()) {
      if (section == k.Section && name == k.Name) key = &k;
    }
    if (!key) {
      errors.push_back(where + "未知的设置 [" + section + "] " + name);
    } else if (!seen.insert(section + "." + name).second) {
      errors.push_back(where + "重复的设置 [" + section + "] " + name);
    } else if (const std::string problem = key->Store(config, value); !problem.empty()) {
      errors.push_back(where + "[" + section + "] " + name + " " + problem);
    }
  }
  return errors.size() == before;
}

bool ReadDaemonConfig(const std::string& path, TDaemonConfig& config, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back("无法读取设置文件：" + path);
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseDaemonConfig(text.str(), config, errors);
}

bool CheckDaemonConfig(const TDaemonConfig& config, std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  if (config.Storage.Location.empty()) errors.push_back("[database] 缺少 postgresql 或 sqlite");
  // True when exactly one of the two is empty.
  if (config.Certificate.empty() != config.Key.empty()) {
    errors.push_back("[listen] certificate 与 key 须同时给出");
  }
  for (const std::string* file : {&config.Certificate, &config.Key}) {
    if (!file->empty() && !Readable(*file)) errors.push_back("[listen] 无法读取文件：" + *file);
  }
  // Only whether the address parses matters, not the result; in6_addr has 16 bytes and so also
  // holds the 4 of an IPv4 address.
  in6_addr any{};
  if (config.Address != "localhost" && inet_pton(AF_INET, config.Address.c_str(), &any) != 1 &&
      inet_pton(AF_INET6, config.Address.c_str(), &any) != 1) {
    errors.push_back("[listen] address 应为IP地址或 localhost：" + config.Address);
  } else if (!config.UsesTls() && !IsLoopbackAddress(config.Address)) {
    // Passwords and business data would cross the network in the clear.
    errors.push_back("[listen] 地址" + config.Address +
                     "不是本机地址：须设置 certificate 与 key 使用TLS（不用TLS时只能监听 127.0.0.1、::1 或 localhost）");
  }
  return errors.size() == before;
}

bool IsLoopbackAddress(const std::string& address) { return kv_biz::IsLoopbackHost(address); }
