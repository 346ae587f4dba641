// Settings files over any text: reading never raises and a write either
// refuses the name or value (EIniFileException) or stores it so that it reads
// back as written, with every other key of the file keeping its value.
// Input: the file, then section, key and value, separated by NUL bytes.
#include <unistd.h>

#include <fstream>
#include <map>

#include "fuzz/FuzzSupport.h"
#include "host/kvlib/kvIniFile.h"
#include "platform/base/SysUtils.h"
#include "platform/rtl/StringList.h"

namespace {

std::string FilePath() {
  const char* tmp = std::getenv("TMPDIR");
  static const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvfuzz-" + std::to_string(getpid()) + ".ini";
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

// Every (section, key) the file answers, with the value read back.
std::map<std::pair<std::string, std::string>, std::string> Values(const TkvIniFile& ini) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  TStringList sections, keys;
  ini.ReadSections(&sections);
  for (int i = 0; i < sections.Count(); ++i) {
    ini.ReadSection(sections.Get(i), &keys);
    for (int k = 0; k < keys.Count(); ++k)
      values[{UpperCase(sections.Get(i)), UpperCase(keys.Get(k))}] = ini.ReadString(sections.Get(i), keys.Get(k), "");
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = FilePath();
  const std::vector<std::string> f = kvfuzz::Fields(data, size, 4);
  const std::string &section = f[1], &key = f[2], &value = f[3];
  std::ofstream(path, std::ios::binary | std::ios::trunc) << f[0];

  TkvIniFile ini(path);
  TStringList list;
  ini.ReadSectionValues(section, &list);
  ini.ReadInteger(section, key, 0);
  ini.ReadBool(section, key, false);
  ini.ReadFloat(section, key, 0);
  ini.SectionExists(section);
  int step = 0;
  ReadIniValue(path, section, key, step);

  const auto before = Values(ini);
  try {
    ini.WriteString(section, key, value);
  } catch (const EIniFileException&) {
    KV_FUZZ_EXPECT(Values(ini) == before);
    return 0;
  }
  KV_FUZZ_EXPECT(ini.ValueExists(section, key));
  KV_FUZZ_EXPECT(ini.ReadString(section, key, "\x01") == value);
  auto after = Values(ini);
  after.erase({UpperCase(section), UpperCase(key)});
  auto expected = before;
  expected.erase({UpperCase(section), UpperCase(key)});
  KV_FUZZ_EXPECT(after == expected);
  return 0;
}
