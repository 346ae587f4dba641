// The shared utilities against the host's real by-name libraries, driven by
// a recording business transport: dictionaries with and without codes, the
// business date from the database date and the configured day step, dialog
// skinning only while the shared block is mapped, and the shared block itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/kvfa/Dllinterface.h"
#include "host/kvfa/RecordingTransport.h"
#include "host/kvlib/kvIniFile.h"
#include "module/shell/kvPubUtils.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/rtl/StringList.h"
#include "platform/win/DynLib.h"

namespace fs = std::filesystem;

namespace {

// A scripted server and a settings file of the test's own, for one test.
class PubUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    Transport = std::make_shared<TRecordingTransport>();
    // The transport and IniFilename are global to the process, so TearDown has to put both back or
    // later tests would use this one's.
    SetBusinessTransport(Transport);
    FSavedIni = IniFilename;
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    FDir = fs::temp_directory_path() / ("pubutils-" + std::to_string(getpid()));
    fs::create_directories(FDir);
    // Only the path is set here. The file does not exist until a test writes it, which is what the
    // case without a settings file relies on.
    IniFilename = (FDir / "kvhost.ini").string();
  }
  void TearDown() override {
    SetBusinessTransport(nullptr);
    IniFilename = FSavedIni;
    fs::remove_all(FDir);
  }

  void ScriptDictionary(const std::vector<std::vector<Variant>>& rows) {
    Transport->ReplyRecordset("KV_GetDictionary", {{"VC_CODE", adVarWChar, 20}, {"VC_NAME", adVarWChar, 40}}, rows);
  }
  void ScriptDatabaseDate(TDateTime d) {
    Transport->ReplyRecordset("KV_GetDatabaseDate", {{"D_DATE", adDBTimeStamp}}, {{Variant::FromDate(d)}});
  }

  std::shared_ptr<TRecordingTransport> Transport;

 private:
  std::string FSavedIni;
  fs::path FDir;
};

// Counts a list's change notifications.
struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

// A Null ShowCodes leaves the choice to the dictionary's name. Prefixed is the expected outcome.
struct TDictionaryCase {
  const char* Label;
  const char* Name;
  Variant ShowCodes;
  bool Prefixed;
};

void PrintTo(const TDictionaryCase& c, std::ostream* os) { *os << c.Label; }

class FillDictionaryCases : public PubUtils, public ::testing::WithParamInterface<TDictionaryCase> {};

TEST_P(FillDictionaryCases, CaptionsCarryCodesExactlyWhenTheFlagOrTheDictionarySaysSo) {
  const TDictionaryCase& c = GetParam();
  ScriptDictionary({{"1001", "示例基金"}, {"1002", "成长基金"}});
  TStringList codes, captions;
  TChangeCounter codesChanged, captionsChanged;
  // The counters are attached before the call, so that they see each notification the filling
  // causes.
  codes.SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&codesChanged));
  captions.SetOnChange(TNotifyEvent::Bind<&TChangeCounter::Changed>(&captionsChanged));

  EXPECT_EQ(FillDictionary(c.Name, &codes, &captions, c.ShowCodes), 2);

  ASSERT_EQ(codes.Count(), 2);
  ASSERT_EQ(captions.Count(), 2);
  EXPECT_EQ(codes.Get(0), "1001");
  EXPECT_EQ(captions.Get(0), c.Prefixed ? "1001_示例基金" : "示例基金");
  EXPECT_EQ(captions.Get(1), c.Prefixed ? "1002_成长基金" : "成长基金");
  // Filling and prefixing happen inside one update of each list.
  EXPECT_EQ(codesChanged.Count, 1);
  EXPECT_EQ(captionsChanged.Count, 1);
  // One request is enough, because the prefixes are built from codes that have already been
  // fetched.
  EXPECT_EQ(Transport->Requests("KV_GetDictionary").size(), 1u);
}

// The three book dictionaries show codes of their own accord and the user list does not. A boolean
// flag overrides this in both directions, while the integer 0 is no boolean and counts as no flag,
// so the fund books keep their prefix.
INSTANTIATE_TEST_SUITE_P(
    Dictionaries, FillDictionaryCases,
    ::testing::Values(TDictionaryCase{"FundBooksWithoutFlag", "基金账套", Variant::Null(), true},
                      TDictionaryCase{"UserBooksWithoutFlag", "用户账套", Variant::Null(), true},
                      TDictionaryCase{"ManagementBooksWithoutFlag", "管理账套", Variant::Null(), true},
                      TDictionaryCase{"UserListWithoutFlag", "用户列表", Variant::Null(), false},
                      TDictionaryCase{"FundBooksFlagFalse", "基金账套", Variant(false), false},
                      TDictionaryCase{"UserListFlagTrue", "用户列表", Variant(true), true},
                      TDictionaryCase{"FundBooksFlagNoBoolean", "基金账套", Variant(0), true}),
    [](const ::testing::TestParamInfo<TDictionaryCase>& info) { return std::string(info.param.Label); });

TEST_F(PubUtils, NoEntriesLeaveTheCaptionsAlone) {
  Transport->Reply("KV_GetDictionary", -1, "", "refused");
  TStringList codes, captions;
  // Both lists start with an entry, so prefixing after the refused request would show up as "7_旧"
  // although the flag asks for codes.
  codes.Add("7");
  captions.Add("旧");
  EXPECT_EQ(FillDictionary("基金账套", &codes, &captions, Variant(true)), 0);
  EXPECT_EQ(codes.Text(), "7\r\n");
  EXPECT_EQ(captions.Text(), "旧\r\n");
  // A count of 0 shows that each started update was also ended on the failing path; otherwise the
  // lists would stay silent from then on.
  EXPECT_EQ(codes.UpdateCount(), 0);
  EXPECT_EQ(captions.UpdateCount(), 0);
}

struct TStepCase {
  const char* Label;
  const char* IniText;  // null: no settings file
  int Year, Month, Day;
  bool Unreadable = false;  // a folder stands where the settings file should be
  bool ReadOnly = false;    // the file may be read but not written
};

void PrintTo(const TStepCase& c, std::ostream* os) { *os << c.Label; }

class SettlementDateCases : public PubUtils, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(SettlementDateCases, DatabaseDatePlusTheDayStepWithoutTime) {
  const TStepCase& c = GetParam();
  // Half past eleven at night is close to the next day, so rounding would give April 1 where
  // dropping the time gives March 31. With the time dropped, step 1 leads to April 1 and step -3
  // to March 28.
  ScriptDatabaseDate(EncodeDate(2024, 3, 31) + EncodeTime(23, 30, 0, 0));
  if (c.IniText != nullptr) {
    std::FILE* f = std::fopen(IniFilename.c_str(), "w");
    std::fputs(c.IniText, f);
    std::fclose(f);
  }
  // Opening a folder as a settings file cannot yield its text, so the step has to fall back to 0.
  if (c.Unreadable) fs::create_directory(IniFilename);
  // The permissions are reduced after the text has been written. The step must still be read, so
  // reading may not depend on write access.
  if (c.ReadOnly) fs::permissions(IniFilename, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(GetSettlementDate(), EncodeDate(c.Year, c.Month, c.Day));
}

// A key in another section, a value that is no number and a file that is absent or unreadable all
// count as step 0 and leave the database date's day unchanged.
INSTANTIATE_TEST_SUITE_P(
    Steps, SettlementDateCases,
    ::testing::Values(TStepCase{"OneDayLateInTheEvening", "[SysInfo]\nAccountDateStep=1\n", 2024, 4, 1},
                      TStepCase{"NegativeStep", "[SysInfo]\nAccountDateStep=-3\n", 2024, 3, 28},
                      TStepCase{"KeyInAnotherSection", "[Other]\nAccountDateStep=5\n[SysInfo]\nX=1\n", 2024, 3, 31},
                      TStepCase{"StepThatIsNoNumber", "[SysInfo]\nAccountDateStep=abc\n", 2024, 3, 31},
                      TStepCase{"NoSettingsFile", nullptr, 2024, 3, 31},
                      TStepCase{"UnreadableSettingsFile", nullptr, 2024, 3, 31, true},
                      TStepCase{"ReadOnlySettingsFile", "[SysInfo]\nAccountDateStep=1\n", 2024, 4, 1, false, true}),
    [](const ::testing::TestParamInfo<TStepCase>& info) { return std::string(info.param.Label); });

TEST_F(PubUtils, DatabaseDateComesFromTheHostLibrary) {
  const TDateTime d = EncodeDate(2023, 12, 1) + EncodeTime(8, 15, 0, 0);
  ScriptDatabaseDate(d);
  // The time of day is kept here, 8:15 included, whereas the settlement date drops it.
  EXPECT_DOUBLE_EQ(GetDatabaseDate(), d);
  EXPECT_EQ(Transport->CallCount("KV_GetDatabaseDate"), 1);
}

// The shared block of a window handle of the test's own, the application's
// block put back afterwards.
class SharedBlock : public PubUtils {
 protected:
  void SetUp() override {
    PubUtils::SetUp();
    // The application's block has to be closed first, because OpenSharedBlock does nothing while a
    // mapping is held and the test's handle would be ignored.
    CloseSharedBlock();
  }
  void TearDown() override {
    CloseSharedBlock();
    // The test's block is closed before this for the same reason: otherwise the application's
    // block would not be mapped again for later tests.
    OpenSharedBlock(Application()->Handle());
    PubUtils::TearDown();
  }
  // Adding the process id gives test programs running side by side different block names.
  const HWND FakeHandle = 0x40000000 + getpid();
};

TEST_F(SharedBlock, OpensOnceAndReadsWhatTheHostWrote) {
  const TSharedMemoryHandle host = CreateSharedMemory(SharedBlockName(FakeHandle), SharedBlockSize);
  auto* hostView = static_cast<unsigned char*>(MapSharedMemory(host));
  const std::uint32_t colour = 0x00C0FFEE;
  // The colour is written before the module opens the block, so reading it back shows that the
  // existing block was opened and not replaced by an empty one.
  std::memcpy(hostView + GridUnverifiedFontColorOffset, &colour, sizeof colour);

  OpenSharedBlock(FakeHandle);
  const TSharedMemoryHandle held = SharedBlockHandle();
  ASSERT_NE(held, 0);
  EXPECT_EQ(SharedBlockValue(GridUnverifiedFontColorOffset), colour);
  // Nothing was written at this offset, and new shared memory is zero-filled.
  EXPECT_EQ(SharedBlockValue(GridRowColorOffset), 0u);
  OpenSharedBlock(FakeHandle + 1);  // a mapping is held: nothing happens
  EXPECT_EQ(SharedBlockHandle(), held);

  CloseSharedBlock();
  EXPECT_EQ(SharedBlockHandle(), 0);
  EXPECT_EQ(SharedBlockView(), nullptr);
  // Reading after the close gives 0 instead of touching the view that has just been unmapped.
  EXPECT_EQ(SharedBlockValue(GridUnverifiedFontColorOffset), 0u);
  UnmapSharedMemory(hostView);
  CloseSharedMemory(host);
}

TEST_F(SharedBlock, ShortHostBlockReadsZeroPastItsEnd) {
  // 300 bytes reach past the select colour but end before the unverified font colour, so one block
  // shows both a stored value and the zero beyond its end.
  const TSharedMemoryHandle host = CreateSharedMemory(SharedBlockName(FakeHandle), 300);
  auto* hostView = static_cast<unsigned char*>(MapSharedMemory(host));
  const std::uint32_t colour = 0x00112233;
  std::memcpy(hostView + GridSelectColorOffset, &colour, sizeof colour);
  OpenSharedBlock(FakeHandle);
  EXPECT_EQ(SharedBlockValue(GridSelectColorOffset), colour);
  EXPECT_EQ(SharedBlockValue(GridUnverifiedFontColorOffset), 0u);
  CloseSharedBlock();
  UnmapSharedMemory(hostView);
  CloseSharedMemory(host);
}

TEST_F(SharedBlock, DialogsAreSkinnedOnlyWhileTheBlockIsMapped) {
  TkvIniFile(IniFilename).WriteString("DialogSkin", "Color", "$00123456");
  std::unique_ptr<TForm, TObjectDeleter> form(New<TForm>(nullptr));
  const TColor before = form->Color();
  // If the form had this colour from the start, the last check would pass without any skinning.
  ASSERT_NE(before, TColor(0x00123456));

  SkinDialog(form.get(), 0);  // no block
  EXPECT_EQ(form->Color(), before);

  // The settings file is the same as for the first call; the mapped block is the one thing that
  // changed, so it alone accounts for the new colour.
  OpenSharedBlock(FakeHandle);
  SkinDialog(form.get(), 0);
  EXPECT_EQ(form->Color(), TColor(0x00123456));
}

// The program again, from a folder where the host's by-name libraries are
// one that has none of their routines, runs the test below there.
int RunWithoutHostRoutines(const std::string& filter) {
  const fs::path dir = fs::temp_directory_path() / ("nohostroutines-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path bin = ExecutableDir();
  for (const auto& entry : fs::directory_iterator(bin)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos) {
      // Both names lead to the library without routines, so loading them succeeds and looking up a
      // routine fails. The other libraries are linked to the real ones so that the program can
      // start.
      const bool hostLibrary = name == "libkvCommon.so" || name == "libkvSkin.so";
      fs::create_symlink(hostLibrary ? bin / "libkvNoRoutines.so" : entry.path(), dir / name);
    }
  }
  const fs::path exe = dir / "test_module_shell_units";
  // The program is copied and not linked: the system reports a linked program under its target's
  // path, and the libraries beside it would then be those of the real folder.
  fs::copy_file(bin / "test_module_shell_units", exe);
  const pid_t child = fork();
  if (child == 0) {
    setenv("KV_WITHOUT_HOST_ROUTINES", "1", 1);
    const std::string arg = "--gtest_filter=" + filter;
    execl(exe.c_str(), exe.c_str(), arg.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child without running the exit handlers it
    // shares with the parent, and 127 makes the parent's check for 0 fail.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  fs::remove_all(dir);
  // A child ended by a signal has no exit status, so -1 keeps a crash from passing as success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PubUtilsWithoutHostRoutines, ServicesDegradeQuietly) {
  // The test has two roles: without the variable it starts the child and checks its result, and
  // with it it runs the checks below. The variable also keeps the child from starting another
  // child.
  if (std::getenv("KV_WITHOUT_HOST_ROUTINES") == nullptr) {
    EXPECT_EQ(RunWithoutHostRoutines("PubUtilsWithoutHostRoutines.*"), 0);
    return;
  }
  ASSERT_NE(LoadLibrary("libkvCommon.so"), nullptr);
  // The library itself loads, so what follows tests an absent routine and not an absent library.
  ASSERT_EQ(GetProcAddress(LoadLibrary("libkvCommon.so"), "FillDictionaryToItems"), nullptr);
  TStringList codes, captions;
  captions.Add("旧");
  EXPECT_EQ(FillDictionary("基金账套", &codes, &captions), 0);
  EXPECT_EQ(codes.Count(), 0);
  EXPECT_EQ(captions.Text(), "旧\r\n");

  const TDateTime before = Now();
  const TDateTime d = GetDatabaseDate();
  // Without the routine the date comes from the local clock, so it must lie between two readings
  // of Now taken around the call.
  EXPECT_GE(d, before);
  EXPECT_LE(d, Now());

  ASSERT_NE(SharedBlockView(), nullptr);  // mapped at start: only the missing routine holds it back
  std::unique_ptr<TForm, TObjectDeleter> form(New<TForm>(nullptr));
  const TColor colourBefore = form->Color();
  SkinDialog(form.get(), 0);
  EXPECT_EQ(form->Color(), colourBefore);
}

}  // namespace
