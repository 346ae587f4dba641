// Section and key names the settings writer takes are names it can read back:
// a name it could never find again (a key that would read as a comment, blanks
// at a name's ends) is refused and leaves the file as it was, while names that
// only hold such characters inside are stored once and found again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "host/kvlib/kvIniFile.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TNameRow {
  const char* Name;
  const char* Section;
  const char* Key;
  bool Accepted;
};
void PrintTo(const TNameRow& r, std::ostream* os) { *os << r.Name; }

class IniFileNames : public ::testing::TestWithParam<TNameRow> {};

TEST_P(IniFileNames, AreRefusedUnlessTheyReadBack) {
  TTempDir dir;
  const std::string file = dir.File("kvhost.ini");
  std::ofstream(file, std::ios::binary) << "[SysInfo]\nAccountDateStep=1\n";
  const std::string before = ReadFile(file);
  TkvIniFile ini(file);
  if (!GetParam().Accepted) {
    EXPECT_THROW(ini.WriteString(GetParam().Section, GetParam().Key, "v"), EIniFileException);
    EXPECT_EQ(ReadFile(file), before);
    return;
  }
  ini.WriteString(GetParam().Section, GetParam().Key, "v1");
  ini.WriteString(GetParam().Section, GetParam().Key, "v2");
  EXPECT_EQ(ini.ReadString(GetParam().Section, GetParam().Key, ""), "v2");
  EXPECT_EQ(ini.ReadInteger("SysInfo", "AccountDateStep", 0), 1);
  // The second write replaced the first line instead of adding another.
  const std::string text = ReadFile(file);
  EXPECT_EQ(text.find("v1"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, IniFileNames,
    ::testing::Values(TNameRow{"KeyLikeASemicolonComment", "SysInfo", "; key", false},
                      TNameRow{"KeyLikeAHashComment", "SysInfo", "#key", false},
                      TNameRow{"KeyWithBlankAtTheEnd", "SysInfo", "key ", false},
                      TNameRow{"KeyWithBlankInFront", "SysInfo", " key", false},
                      TNameRow{"KeyWithTabAtTheEnd", "SysInfo", "key\t", false},
                      TNameRow{"SectionWithBlankAtTheEnd", "SysInfo ", "key", false},
                      TNameRow{"SectionWithBlankInFront", " Other", "key", false},
                      TNameRow{"BlanksAndMarksInside", "Last Select", "Field;Name #1", true},
                      TNameRow{"SectionBeginningWithAMark", ";Other", "key", true},
                      TNameRow{"ChineseNames", "上次选择", "字段1", true}),
    [](const ::testing::TestParamInfo<TNameRow>& i) { return std::string(i.param.Name); });

}  // namespace
