// Section and key names that hold blanks, comment marks or Chinese inside (not
// at their ends) are names the settings writer can find again: stored once,
// replaced by the next write and read back, with the rest of the file kept.
// Names it could never find again are refused (IniFileTest).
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
};
void PrintTo(const TNameRow& r, std::ostream* os) { *os << r.Name; }

class IniFileNames : public ::testing::TestWithParam<TNameRow> {};

TEST_P(IniFileNames, AreStoredOnceAndReadBack) {
  TTempDir dir;
  const std::string file = dir.File("kvhost.ini");
  std::ofstream(file, std::ios::binary) << "[SysInfo]\nAccountDateStep=1\n";
  TkvIniFile ini(file);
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
    ::testing::Values(TNameRow{"BlanksAndMarksInside", "Last Select", "Field;Name #1"},
                      TNameRow{"ChineseNames", "上次选择", "字段1"}),
    [](const ::testing::TestParamInfo<TNameRow>& i) { return std::string(i.param.Name); });

}  // namespace
