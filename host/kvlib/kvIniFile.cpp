// TkvIniFile over a line model of the file: the lines are kept as they are,
// byte for byte in the encoding they were read in, and only the line of a
// written key changes, so comments, blank lines and the order of everything
// else survive a write.
#include "host/kvlib/kvIniFile.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/base/ScopeGuard.h"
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

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const auto b1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F))
      return false;
    i += n;
  }
  return true;
}

// Converts between code pages with iconv; false when a character cannot be
// converted (or the text is not valid in From).
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  TScopeGuard close([cd] { iconv_close(cd); });
  std::string buf(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = buf.data();
  std::size_t dstLeft = buf.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
  buf.resize(buf.size() - dstLeft);
  out = std::move(buf);
  return true;
}

// One line of the file: its text (UTF-8), the bytes it was read as (kept
// while it is unchanged, so a write gives them back exactly) and its line end.
struct TIniLine {
  std::string Text;
  std::optional<std::string> Raw;
  std::string Eol;
};

// The file as lines, and what each line is.
struct TIniText {
  std::vector<TIniLine> Lines;
  std::string LineBreak = "\n";  // of new lines: the file's own
  bool Bom = false;
  bool Gbk = false;  // read as code page 936, and written back so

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
    // Older hosts write their settings in code page 936: text that is not
    // UTF-8 but reads as 936 is that. Its bytes never hold CR or LF inside a
    // character, so the lines split the same either way.
    std::string decoded;
    t.Gbk = !t.Bom && !isUtf8(text) && convert("UTF-8", "CP936", text, decoded);
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      std::size_t stop = end == std::string::npos ? text.size() : end;
      TIniLine line;
      line.Raw = text.substr(start, stop - start);
      line.Eol = end == std::string::npos ? "" : "\n";
      if (!line.Raw->empty() && line.Raw->back() == '\r') {
        line.Raw->pop_back();
        line.Eol = "\r" + line.Eol;
      }
      if (!t.Gbk || !convert("UTF-8", "CP936", *line.Raw, line.Text)) line.Text = *line.Raw;
      t.Lines.push_back(std::move(line));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return t;
  }

  const std::string& Text(std::size_t i) const { return Lines[i].Text; }
  // Replaces line i (its bytes are made anew on the next save).
  void SetLine(std::size_t i, std::string text) {
    Lines[i].Text = std::move(text);
    Lines[i].Raw.reset();
  }
  // Inserts a new line before line i.
  void InsertLine(std::size_t i, std::string text) {
    // A last line without a line end gets one when a line follows it.
    if (i > 0 && i == Lines.size() && Lines[i - 1].Eol.empty()) Lines[i - 1].Eol = LineBreak;
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(i), TIniLine{std::move(text), std::nullopt, LineBreak});
  }
  void EraseLines(std::size_t begin, std::size_t end) {
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(begin), Lines.begin() + static_cast<std::ptrdiff_t>(end));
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
      if (!SectionName(Text(i), name) || !SameText(name, section)) continue;
      begin = i;
      end = i + 1;
      while (end < Lines.size() && !SectionName(Text(end), name)) ++end;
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
      if (KeyValue(Text(i), key, value) && SameText(key, ident)) return i;
    return std::string::npos;
  }

  void Save(const std::string& fileName) const {
    std::string text = Bom ? std::string(kBom) : std::string();
    for (const TIniLine& l : Lines) {
      if (l.Raw) {
        text += *l.Raw;
      } else if (Gbk) {
        std::string bytes;
        if (!convert("CP936", "UTF-8", l.Text, bytes))
          throw EIniFileException("Unable to write to " + fileName + ": '" + l.Text + "' has characters code page 936 lacks");
        text += bytes;
      } else {
        text += l.Text;
      }
      text += l.Eol;
    }
    // The rename below would replace the file whatever its own mode says: a
    // file marked read-only, or one the user may not write, is left alone.
    struct stat st;
    const bool exists = stat(fileName.c_str(), &st) == 0;
    if (exists && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(fileName.c_str(), W_OK) != 0))
      Fail(fileName, EACCES);
    std::string dir = ExtractFileDir(fileName);
    std::string tmpl = (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(fileName) + ".XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) Fail(fileName, errno);
    // A new file gets the usual mode; an existing one keeps its own.
    mode_t mode;
    if (exists) {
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

// A name that would not read back as itself: empty, with blanks at its ends
// (they are dropped when read), starting like a comment, or holding what
// ends a name or a line.
void checkName(std::string_view what, std::string_view name) {
  if (name.empty() || Trim(name).size() != name.size() || name[0] == ';' || name[0] == '#' ||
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
  // Bytes that are not UTF-8 would make the whole file read as code page 936.
  for (std::string_view text : {Section, Ident, Value})
    if (!isUtf8(text)) throw EIniFileException("Not UTF-8 text: '" + std::string(text) + "'");
  std::string stored = storedValue(Value);
  TIniText t = TIniText::Load(FFileName);
  std::size_t line = t.FindKey(Section, Ident, nullptr);
  if (line != std::string::npos) {
    // Keep the key as the file spells it.
    std::string key;
    TIniText::KeyValue(t.Text(line), key, nullptr);
    t.SetLine(line, key + "=" + stored);
  } else {
    std::size_t begin, end;
    std::string entry = std::string(Ident) + "=" + stored;
    if (t.FindSection(Section, begin, end)) {
      // After the section's last non-blank line, so a blank line before the next section stays there.
      std::size_t at = end;
      while (at > begin + 1 && Trim(t.Text(at - 1)).empty()) --at;
      t.InsertLine(at, entry);
    } else {
      if (!t.Lines.empty() && !Trim(t.Text(t.Lines.size() - 1)).empty()) t.InsertLine(t.Lines.size(), "");
      t.InsertLine(t.Lines.size(), "[" + std::string(Section) + "]");
      t.InsertLine(t.Lines.size(), entry);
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
      if (TIniText::KeyValue(t.Text(i), key, nullptr)) Strings->Add(key);
  Strings->EndUpdate();
}

void TkvIniFile::ReadSections(TStrings* Strings) const {
  if (Strings == nullptr) return;
  Strings->BeginUpdate();
  Strings->Clear();
  std::string name;
  for (const TIniLine& l : TIniText::Load(FFileName).Lines)
    if (TIniText::SectionName(l.Text, name)) Strings->Add(name);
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
      if (TIniText::KeyValue(t.Text(i), key, &value)) Strings->Add(key + "=" + value);
  Strings->EndUpdate();
}

void TkvIniFile::EraseSection(std::string_view Section) {
  TIniText t = TIniText::Load(FFileName);
  std::size_t begin, end;
  if (!t.FindSection(Section, begin, end)) return;
  t.EraseLines(begin, end);
  t.Save(FFileName);
}

void TkvIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  TIniText t = TIniText::Load(FFileName);
  std::size_t line = t.FindKey(Section, Ident, nullptr);
  if (line == std::string::npos) return;
  t.EraseLines(line, line + 1);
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
