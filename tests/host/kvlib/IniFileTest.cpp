// The ini reader and writer: case-insensitive sections and keys, other
// content kept byte for byte on write, values read back as written, atomic
// replacement of the file, and ReadIniValue's default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "host/kvlib/kvIniFile.h"
#include "platform/rtl/StringList.h"
#include "TempDir.h"

namespace {

// Runs TkvIniFile on real files in private folders and judges writes by the raw bytes left on
// disk. The two helpers work in binary mode, so line ends and code page 936 bytes pass through
// unchanged. Fixture tests start from kHostIni, while the later ones write a small file of their
// own. Where a value must be shown to come from the file, a second TkvIniFile is opened on the
// same path.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, before
  // anything reads the file.
  std::ofstream(path, std::ios::binary) << text;
}

// Holds what a careless rewrite would lose: a comment, CRLF line ends, blanks around one equals
// sign, blank lines between sections and a value that is not ASCII.
const char* const kHostIni =
    "; host settings\r\n"
    "[SysInfo]\r\n"
    "AccountDateStep = 1\r\n"
    "Server=local\r\n"
    "\r\n"
    "[LastSelect]\r\n"
    "iCount=2\r\n"
    "FieldName1=L_FYLB\r\n"
    "FieldName5=stale\r\n"
    "\r\n"
    "[Other]\r\n"
    "x=中文值\r\n";

// FFile is built from FDir, so FDir must stay declared before it. Both exist by the time SetUp
// writes the file, and FDir's destructor removes the folder afterwards.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(FFile, kHostIni); }
  TTempDir FDir;
  std::string FFile = FDir.File("kvhost.ini");
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
  TkvIniFile ini(FFile);
  // The file has "AccountDateStep = 1"; the blanks around the equals sign belong neither to the
  // key nor to the value.
  EXPECT_EQ(ini.ReadInteger("sysinfo", "ACCOUNTDATESTEP", 0), 1);
  EXPECT_EQ(ini.ReadString("SYSINFO", "server", ""), "local");
  EXPECT_EQ(ini.ReadString("other", "X", ""), "中文值");
  EXPECT_EQ(ini.ReadString("Other", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("SysInfo", "Server", 7), 7) << "a text is no integer";
  EXPECT_TRUE(ini.ValueExists("lastselect", "fieldname5"));
  EXPECT_FALSE(ini.SectionExists("Nope"));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEverythingElse) {
  TkvIniFile ini(FFile);
  ini.WriteString("lastselect", "ICOUNT", "3");      // existing key, other case: file spelling kept
  // The new key goes after the last key of its section and before the blank line, so the gap to
  // [Other] stays. The new section gets a blank line of its own in front.
  ini.WriteString("LastSelect", "FieldTJ1", "0");    // new key in an existing section
  ini.WriteString("New", "Key", "v");                // new section at the end
  // No flush or close is called: each write must already be on disk when it returns. Lines that
  // were not written keep even their spacing, as "AccountDateStep = 1" shows.
  EXPECT_EQ(readFile(FFile),
            "; host settings\r\n"
            "[SysInfo]\r\n"
            "AccountDateStep = 1\r\n"
            "Server=local\r\n"
            "\r\n"
            "[LastSelect]\r\n"
            "iCount=3\r\n"
            "FieldName1=L_FYLB\r\n"
            "FieldName5=stale\r\n"
            "FieldTJ1=0\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=中文值\r\n"
            "\r\n"
            "[New]\r\n"
            "Key=v\r\n");
}

TEST_F(IniFileTest, ValuesReadBackAsWritten) {
  // Values a plain "key=value" line could not return: blanks at the ends would be trimmed, and
  // outer quotes could be taken for quoting. "  padded  " must come back with all four blanks.
  struct TRow {
    const char* Name;
    std::string Value;
  } rows[] = {{"plain", "abc"},          {"utf8", "费用结算日"},        {"blanks", "  padded  "},
              {"tab", "\tx\t"},           {"only blanks", "   "},         {"quoted", "\"q\""},
              {"single quoted", "'q'"},    {"one quote", "\""},            {"two quotes", "\"\""},
              {"quote inside", "a\"b"},    {"blanks and quotes", " \"x\" "}, {"equals", "a=b;c"},
              {"empty", ""},               {"date", "2024-01-01"},         {"host:port", "db:5432"}};
  TkvIniFile ini(FFile);
  // The row name doubles as the key, so keys with a blank or a colon inside are tested along the
  // way.
  for (const TRow& r : rows) ini.WriteString("Values", r.Name, r.Value);
  // A new object on the same path, so its values have to come from the file and not from what the
  // first one holds.
  TkvIniFile again(FFile);
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    // The default "<missing>" separates a stored empty value from a key that was not found.
    EXPECT_EQ(again.ReadString("Values", r.Name, "<missing>"), r.Value);
  }
  again.WriteInteger("Values", "int", -42);
  again.WriteBool("Values", "flag", true);
  again.WriteFloat("Values", "float", 1.5);
  EXPECT_EQ(again.ReadInteger("values", "INT", 0), -42);
  EXPECT_TRUE(again.ReadBool("values", "flag", false));
  EXPECT_DOUBLE_EQ(again.ReadFloat("values", "float", 0), 1.5);
}

TEST_F(IniFileTest, SectionListsEraseAndDelete) {
  TkvIniFile ini(FFile);
  TStringList keys, sections, values;
  ini.ReadSection("lastselect", &keys);
  // Keys and sections are listed in file order and in the file's own spelling, whatever case was
  // asked for.
  EXPECT_EQ(keys.CommaText(), "iCount,FieldName1,FieldName5");
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "SysInfo,LastSelect,Other");
  ini.ReadSectionValues("SysInfo", &values);
  EXPECT_EQ(values.Values("AccountDateStep"), "1");
  ini.DeleteKey("LastSelect", "fieldname5");
  // Erasing takes the header and the lines under it. The blank line before [Other] belongs to
  // [LastSelect] and stays, so the expected text ends with one.
  ini.EraseSection("other");
  EXPECT_EQ(readFile(FFile),
            "; host settings\r\n[SysInfo]\r\nAccountDateStep = 1\r\nServer=local\r\n\r\n"
            "[LastSelect]\r\niCount=2\r\nFieldName1=L_FYLB\r\n\r\n");
}

TEST_F(IniFileTest, WriteReplacesTheFileThroughARenameAndLeavesNoTemporary) {
  // 0640 is neither the 0600 that mkstemp gives nor the 0644 of a common umask, so a new file that
  // did not take over the old mode would show.
  std::filesystem::permissions(FFile, std::filesystem::perms(0640));
  struct stat before {};
  stat(FFile.c_str(), &before);
  TkvIniFile(FFile).WriteString("SysInfo", "Server", "remote");
  struct stat after {};
  stat(FFile.c_str(), &after);
  // A rename puts another file, with another inode, at the same path. Until then the old file
  // still exists, so its number can't be reused for the new one.
  EXPECT_NE(before.st_ino, after.st_ino) << "the old file is replaced, not rewritten in place";
  EXPECT_EQ(after.st_mode & 0777, 0640u) << "the file keeps its mode";
  auto entries = std::distance(std::filesystem::directory_iterator(FDir.Path()), {});
  // The one entry is the ini file itself; a temporary left behind would make it two.
  EXPECT_EQ(entries, 1);

  // A rename would replace a file marked read-only as well: such a file is refused and left as it was.
  std::filesystem::permissions(FFile, std::filesystem::perms(0444));
  const std::string readOnly = readFile(FFile);
  EXPECT_THROW(TkvIniFile(FFile).WriteString("SysInfo", "Server", "other"), EIniFileException);
  EXPECT_EQ(readFile(FFile), readOnly);
  EXPECT_EQ(TkvIniFile(FFile).ReadString("SysInfo", "Server", ""), "remote") << "it is still read";
  // Counted again because a refused write must not leave a temporary either.
  entries = std::distance(std::filesystem::directory_iterator(FDir.Path()), {});
  EXPECT_EQ(entries, 1);
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFile) {
  TkvIniFile ini(FFile);
  // One copy is taken before all the refusals and compared after them, so none of them may change
  // a byte.
  std::string before = readFile(FFile);
  EXPECT_THROW(ini.WriteString("Sys]Info", "k", "v"), EIniFileException);
  // Written as it stands, "k=1=v" would read back as key "k" with the value "1=v".
  EXPECT_THROW(ini.WriteString("SysInfo", "k=1", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("SysInfo", "", "v"), EIniFileException);
  // The line break would end the value early, and the rest would be read as a section header.
  EXPECT_THROW(ini.WriteString("SysInfo", "k", "line\n[Injected]"), EIniFileException);
  // Names that would read back as another name, or as a comment.
  for (const char* name : {" k", "k ", "\tk", ";k", "#k"}) {
    SCOPED_TRACE(name);
    // Each name is tried both as a key and as a section, since both are looked up by name.
    EXPECT_THROW(ini.WriteString("SysInfo", name, "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString(name, "k", "v"), EIniFileException);
  }
  // Bytes that are not UTF-8 would make the whole file read as code page 936.
  EXPECT_THROW(ini.WriteString("SysInfo", "k", "$00\x82\x82"), EIniFileException);
  EXPECT_THROW(ini.WriteString("SysInfo", "\xB7\xD1", "v"), EIniFileException);
  // 0xC0 never starts a valid UTF-8 sequence, although the pair has the bit pattern of one. A
  // check of lead and continuation bits alone would let it through.
  EXPECT_THROW(ini.WriteString("\xC0\xAF", "k", "v"), EIniFileException);
  EXPECT_EQ(readFile(FFile), before);
  // The writer does not create missing folders: it fails, and the error reaches the caller.
  EXPECT_THROW(TkvIniFile(FDir.File("no/such/folder.ini")).WriteString("S", "k", "v"), EIniFileException);
}

// Names holding blanks, comment marks or Chinese inside (not at their ends)
// are found again: stored once, replaced by the next write, read back.
TEST(IniFileNames, WithMarksInsideAreStoredOnceAndReadBack) {
  const struct {
    const char *Section, *Key;
  } rows[] = {{"Last Select", "Field;Name #1"}, {"上次选择", "字段1"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Key);
    // A new folder for each row, so no row sees keys written by the one before.
    TTempDir dir;
    const std::string file = dir.File("kvhost.ini");
    writeFile(file, "[SysInfo]\nAccountDateStep=1\n");
    TkvIniFile ini(file);
    ini.WriteString(r.Section, r.Key, "v1");
    ini.WriteString(r.Section, r.Key, "v2");
    EXPECT_EQ(ini.ReadString(r.Section, r.Key, ""), "v2");
    EXPECT_EQ(ini.ReadInteger("SysInfo", "AccountDateStep", 0), 1);
    // Searches the whole file: a second line for the same key would leave "v1" in it even if the
    // read found "v2".
    EXPECT_EQ(readFile(file).find("v1"), std::string::npos) << "the second write replaced the first";
  }
}

// A file as lines of bytes, each with its own line end.
std::string joined(const std::vector<std::string>& lines) {
  // Adds nothing between the pieces, so mixed line ends and a last line without one reach the file
  // as given.
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

TEST(IniFileBytes, AWriteChangesOnlyItsLineInTheEncodingTheFileWasReadIn) {
  // Code page 936, as older hosts write it: ; 主机设置 / [LastSelect] / FieldName1=费用类别 / FieldValue1=管理费.
  const std::vector<std::string> gbk = {
      "\x3b\x20\xd6\xf7\xbb\xfa\xc9\xe8\xd6\xc3\r\n", "[LastSelect]\r\n", "iCount=1\r\n",
      "FieldName1=\xb7\xd1\xd3\xc3\xc0\xe0\xb1\xf0\r\n", "FieldValue1=\xb9\xdc\xc0\xed\xb7\xd1\r\n", "\r\n",
      "[SysInfo]\r\n", "AccountDateStep=1\r\n"};
  // UTF-8 with mixed line ends and no line end at the very end.
  const std::vector<std::string> utf8 = {"[SysInfo]\n", "host:port = db:5432\r\n", "Name=账套\n",
                                         "[LastSelect]\n", "iCount=1"};
  // Expected is put together from the lines of File by index, so any entry that is not an index is
  // the line the write may touch. In the first row only gbk[4] gives way to a new line; in the
  // second a line is added between gbk[4] and the blank gbk[5].
  const struct {
    const char* Name;
    std::vector<std::string> File;
    const char *Section, *Key, *Value;
    std::vector<std::string> Expected;
  } rows[] = {
      {"936: a changed value", gbk, "LastSelect", "FieldValue1", "托管费",
       {gbk[0], gbk[1], gbk[2], gbk[3], "FieldValue1=\xcd\xd0\xb9\xdc\xb7\xd1\r\n", gbk[5], gbk[6], gbk[7]}},
      {"936: a new key", gbk, "LastSelect", "FieldTJ1", "张三",
       {gbk[0], gbk[1], gbk[2], gbk[3], gbk[4], "FieldTJ1=\xd5\xc5\xc8\xfd\r\n", gbk[5], gbk[6], gbk[7]}},
      {"utf-8: a key with a colon", utf8, "SysInfo", "host:port", "db:6543",
       {utf8[0], "host:port=db:6543\r\n", utf8[2], utf8[3], utf8[4]}},
      {"utf-8: a key after the last line", utf8, "LastSelect", "FieldName1", "L_FYLB",
       {utf8[0], utf8[1], utf8[2], utf8[3], "iCount=1\n", "FieldName1=L_FYLB\n"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    TTempDir dir;
    const std::string file = dir.File("host.ini");
    writeFile(file, joined(r.File));
    TkvIniFile ini(file);
    // The written line loses the blanks around its equals sign but keeps its own line end:
    // "host:port = db:5432" becomes "host:port=db:6543", still with CRLF between LF lines. In the
    // last row "iCount=1" had no line end, so it must get one before the new key can follow.
    ini.WriteString(r.Section, r.Key, r.Value);
    EXPECT_EQ(readFile(file), joined(r.Expected));
    // Callers pass and get UTF-8 in every row; the conversion to and from the file's encoding
    // stays inside the class.
    EXPECT_EQ(ini.ReadString(r.Section, r.Key, ""), r.Value);
  }

  TTempDir dir;
  const std::string file = dir.File("host.ini");
  writeFile(file, joined(gbk));
  TkvIniFile ini(file);
  EXPECT_EQ(ini.ReadString("LastSelect", "FieldName1", ""), "费用类别");
  EXPECT_EQ(ini.ReadString("lastselect", "FIELDVALUE1", ""), "管理费");
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.CommaText(), "LastSelect,SysInfo");
  // A character code page 936 lacks cannot go into such a file: refused, the file as it was.
  EXPECT_THROW(ini.WriteString("LastSelect", "FieldValue1", "\xF0\x9F\x98\x80"), EIniFileException);
  EXPECT_EQ(readFile(file), joined(gbk));
  // Deleting follows the same rule as writing: gbk[4] goes, and the other lines keep their 936
  // bytes.
  ini.DeleteKey("LastSelect", "FieldValue1");
  EXPECT_EQ(readFile(file), joined({gbk[0], gbk[1], gbk[2], gbk[3], gbk[5], gbk[6], gbk[7]}));
}

TEST(ReadIniValue, PresetValueStaysUnlessAnIntegerIsStored) {
  TTempDir dir;
  std::string file = dir.File("host.ini");
  writeFile(file, "[SysInfo]\nAccountDateStep=-2\nBad=x\n");
  struct TRow {
    const char* Name;
    std::string File;
    const char* Key;
    bool Found;
    int Value;
  } rows[] = {{"stored", file, "accountdatestep", true, -2},
              {"not an integer", file, "Bad", false, 5},
              {"missing key", file, "Other", false, 5},
              {"missing file", dir.File("none.ini"), "AccountDateStep", false, 5}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Name);
    // Set to 5 again for each row, so a 5 afterwards means the call left the variable alone. A
    // stored -2 shows that negative numbers count as integers.
    int value = 5;
    EXPECT_EQ(ReadIniValue(r.File, "SysInfo", r.Key, value), r.Found);
    EXPECT_EQ(value, r.Value);
  }
}

TEST(IniFilename, IsTheProgramPathWithIniExtension) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // Must come before the cast below: readlink returns -1 on failure, which would turn into a huge
  // length.
  ASSERT_GT(n, 0);
  // readlink writes no closing zero, so the string is built from the returned length.
  std::string exe(buf, static_cast<std::size_t>(n));
  EXPECT_EQ(IniFilename, exe + ".ini") << "the test program has no extension of its own";
}

}  // namespace
