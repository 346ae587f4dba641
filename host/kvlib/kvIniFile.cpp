// TkvIniFile over a line model of the file: the lines are kept as they are
// and only the line of a written key changes, so comments, blank lines and
// the order of everything else survive a write.
#include "host/kvlib/kvIniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/SysUtils.h"
#include "platform/rtl/StringList.h"

namespace {

std::string exeIniName() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "kvhost.ini";
  return ChangeFileExt(std::string(buf, static_cast<std::size_t>(n)), ".ini");
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The file as lines, and what each line is.
struct TIniText {
  std::vector<std::string> Lines;
  std::string LineBreak = "\n";
  bool Bom = false;

  static TIniText Load(const std::string& fileName) {
    TIniText t;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return t;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.compare(0, kBom.size(), kBom) == 0) {
      t.Bom = true;
      text.erase(0, kBom.size());
    }
    std::size_t nl = text.find('\n');
    if (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') t.LineBreak = "\r\n";
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      std::size_t stop = end == std::string::npos ? text.size() : end;
      std::string line = text.substr(start, stop - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      t.Lines.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return t;
  }

  // "[name]" gives name; false for other lines.
  static bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    std::size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(std::string_view(t).substr(1, close - 1));
    return true;
  }

  // "key=value" gives both (value unquoted); false for comments and other lines.
  static bool KeyValue(const std::string& line, std::string& key, std::string* value) {
    std::string t = TrimLeft(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(std::string_view(t).substr(0, eq));
    if (key.empty()) return false;
    if (value != nullptr) {
      std::string v = Trim(std::string_view(t).substr(eq + 1));
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      *value = std::move(v);
    }
    return true;
  }

  // Line range [begin, end) of the first section of that name (begin = its header); false when absent.
  bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
    std::string name;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      if (!SectionName(Lines[i], name) || !SameText(name, section)) continue;
      begin = i;
      end = i + 1;
      while (end < Lines.size() && !SectionName(Lines[end], name)) ++end;
      return true;
    }
    return false;
  }

  // The line of the key within the section, or npos.
  std::size_t FindKey(std::string_view section, std::string_view ident, std::string* value) const {
    std::size_t begin, end;
    if (!FindSection(section, begin, end)) return std::string::npos;
    std::string key;
    for (std::size_t i = begin + 1; i < end; ++i)
      if (KeyValue(Lines[i], key, value) && SameText(key, ident)) return i;
    return std::string::npos;
  }

  void Save(const std::string& fileName) const {
    std::string text = Bom ? std::string(kBom) : std::string();
    for (const std::string& l : Lines) text += l + LineBreak;
    std::string dir = ExtractFileDir(fileName);
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(fileName) + ".XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) Fail(fileName, errno);
    // A new file gets the usual mode; an existing one keeps its own.
    struct stat st;
    mode_t mode;
    if (stat(fileName.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      ssize_t n = write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        int err = errno;
        close(fd);
        unlink(path.data());
        Fail(fileName, err);
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(path.data(), fileName.c_str()) != 0) {
      int err = errno;
      unlink(path.data());
      Fail(fileName, err);
    }
  }

  [[noreturn]] static void Fail(const std::string& fileName, int err) {
    throw EIniFileException("Unable to write to " + fileName + ": " + std::strerror(err));
  }
};

// Refuses a name the file could not find again: empty, holding the syntax of a
// line, with blanks at its ends (lines are read trimmed) or, for a key, read
// as a comment.
void checkName(std::string_view what, std::string_view name) {
  const bool comment = what == "key" && !name.empty() && (name[0] == ';' || name[0] == '#');
  if (Trim(name).empty() || Trim(name).size() != name.size() || comment ||
      name.find_first_of("[]=\r\n") != std::string_view::npos)
    throw EIniFileException("Invalid " + std::string(what) + " name '" + std::string(name) + "'");
}

// The value as a line holds it: quoted when blanks at its ends or quotes around it would be lost.
std::string storedValue(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw EIniFileException("An ini value cannot hold a line break");
  bool quote = !value.empty() && (static_cast<unsigned char>(value.front()) <= ' ' ||
                                  static_cast<unsigned char>(value.back()) <= ' ' ||
                                  ((value.front() == '"' || value.front() == '\'') && value.size() >= 2 &&
                                   value.back() == value.front()));
  return quote ? "\"" + std::string(value) + "\"" : std::string(value);
}

}  // namespace

std::string IniFilename = exeIniName();

TkvIniFile::TkvIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

std::string TkvIniFile::ReadString(std::string_view Section, std::string_view Ident,
                                   const std::string& Default) const {
  std::string value;
  if (TIniText::Load(FFileName).FindKey(Section, Ident, &value) == std::string::npos) return Default;
  return value;
}

int TkvIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int Default) const {
  int v;
  return TryStrToInt(Trim(ReadString(Section, Ident, "")), v) ? v : Default;
}

bool TkvIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  bool v;
  return TryStrToBool(Trim(ReadString(Section, Ident, "")), v) ? v : Default;
}

double TkvIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) const {
  double v;
  std::string s = ReadString(Section, Ident, "");
  return !Trim(s).empty() && TryStrToFloat(s, v) ? v : Default;
}

void TkvIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  checkName("section", Section);
  checkName("key", Ident);
  std::string stored = storedValue(Value);
  TIniText t = TIniText::Load(FFileName);
  std::size_t line = t.FindKey(Section, Ident, nullptr);
  if (line != std::string::npos) {
    // Keep the key as the file spells it.
    std::string key;
    TIniText::KeyValue(t.Lines[line], key, nullptr);
    t.Lines[line] = key + "=" + stored;
  } else {
    std::size_t begin, end;
    std::string entry = Trim(Ident) + "=" + stored;
    if (t.FindSection(Section, begin, end)) {
      // After the section's last non-blank line, so a blank line before the next section stays there.
      std::size_t at = end;
      while (at > begin + 1 && Trim(t.Lines[at - 1]).empty()) --at;
      t.Lines.insert(t.Lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    } else {
      if (!t.Lines.empty() && !Trim(t.Lines.back()).empty()) t.Lines.emplace_back();
      t.Lines.push_back("[" + Trim(Section) + "]");
      t.Lines.push_back(entry);
    }
  }
  t.Save(FFileName);
}

void TkvIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TkvIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TkvIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

bool TkvIniFile::SectionExists(std::string_view Section) const {
  std::size_t begin, end;
  return TIniText::Load(FFileName).FindSection(Section, begin, end);
}

bool TkvIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  return TIniText::Load(FFileName).FindKey(Section, Ident, nullptr) != std::string::npos;
}

void TkvIniFile::ReadSection(std::string_view Section, TStrings* Strings) const {
  if (Strings == nullptr) return;
  Strings->BeginUpdate();
  Strings->Clear();
  TIniText t = TIniText::Load(FFileName);
  std::size_t begin, end;
  std::string key;
  if (t.FindSection(Section, begin, end))
    for (std::size_t i = begin + 1; i < end; ++i)
      if (TIniText::KeyValue(t.Lines[i], key, nullptr)) Strings->Add(key);
  Strings->EndUpdate();
}

void TkvIniFile::ReadSections(TStrings* Strings) const {
  if (Strings == nullptr) return;
  Strings->BeginUpdate();
  Strings->Clear();
  std::string name;
  for (const std::string& l : TIniText::Load(FFileName).Lines)
    if (TIniText::SectionName(l, name)) Strings->Add(name);
  Strings->EndUpdate();
}

void TkvIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) const {
  if (Strings == nullptr) return;
  Strings->BeginUpdate();
  Strings->Clear();
  TIniText t = TIniText::Load(FFileName);
  std::size_t begin, end;
  std::string key, value;
  if (t.FindSection(Section, begin, end))
    for (std::size_t i = begin + 1; i < end; ++i)
      if (TIniText::KeyValue(t.Lines[i], key, &value)) Strings->Add(key + "=" + value);
  Strings->EndUpdate();
}

void TkvIniFile::EraseSection(std::string_view Section) {
  TIniText t = TIniText::Load(FFileName);
  std::size_t begin, end;
  if (!t.FindSection(Section, begin, end)) return;
  t.Lines.erase(t.Lines.begin() + static_cast<std::ptrdiff_t>(begin), t.Lines.begin() + static_cast<std::ptrdiff_t>(end));
  t.Save(FFileName);
}

void TkvIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  TIniText t = TIniText::Load(FFileName);
  std::size_t line = t.FindKey(Section, Ident, nullptr);
  if (line == std::string::npos) return;
  t.Lines.erase(t.Lines.begin() + static_cast<std::ptrdiff_t>(line));
  t.Save(FFileName);
}

bool ReadIniValue(const std::string& FileName, const std::string& Section, const std::string& Key, int& Value) {
  std::string value;
  if (TIniText::Load(FileName).FindKey(Section, Key, &value) == std::string::npos) return false;
  int v;
  if (!TryStrToInt(Trim(value), v)) return false;
  Value = v;
  return true;
}
