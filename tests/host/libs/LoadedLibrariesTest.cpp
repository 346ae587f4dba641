// The libraries loaded by file name, as a plug-in meets them: found beside
// the program through GetLibProcAddress, talking to a real embedded server
// (a fresh SQLite file with the demo data) through the in-process transport,
// filling the caller's own lists and skinning the caller's form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/kvcommon/kvCommonExports.h"
#include "host/kvfa/FrameworkUtils.h"
#include "host/kvfa/Session.h"
#include "host/kvfa/inproc/InProcessTransport.h"
#include "host/kvlib/kvIniFile.h"
#include "host/kvskin/kvSkinExports.h"
#include "platform/forms/Form.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/StringList.h"

namespace {

// One server on a database in a temporary folder serves the whole suite, while each fixture test
// gets its own transport and a session as operator. The library routines are looked up by library
// and routine name, cast to their function type and called with lists or a form that the test
// owns. Because the server and globals such as IniFilename outlive a single test, a test that
// changes them has to set them back.
const char* const kPassword = "host-test-pw";

class LoadedLibrariesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X in place, so the
    // string holds the real folder name afterwards.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvlibs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    FFolder = new std::string(tmpl);
    FServer = new TBusinessServer;
    TServerOptions options;
    options.DemoPassword = kPassword;
    std::string why;
    ASSERT_TRUE(FServer->Open(*FFolder + "/kv.db", options, &why)) << why;
  }
  static void TearDownTestSuite() {
    // The server goes first, so its database is no longer in use when the folder is removed; the
    // name is freed last because remove_all still reads it.
    delete FServer;
    std::filesystem::remove_all(*FFolder);
    delete FFolder;
  }
  void SetUp() override {
    SetBusinessTransport(std::make_shared<TInProcessTransport>(*FServer));
    std::string msg;
    ASSERT_TRUE(LoginSession("operator", kPassword, msg)) << msg;
  }
  void TearDown() override {
    // The date test has already taken the transport away when this runs, so LogoutSession must
    // also work without one.
    LogoutSession();
    SetBusinessTransport(nullptr);
  }

  static std::string* FFolder;
  static TBusinessServer* FServer;
};

std::string* LoadedLibrariesTest::FFolder = nullptr;
TBusinessServer* LoadedLibrariesTest::FServer = nullptr;

TEST_F(LoadedLibrariesTest, DictionariesFillTheCallersListsInStep) {
  // The cast is unchecked: the function type must match what the library exports, or the call
  // itself goes wrong.
  auto fill = reinterpret_cast<TFillDictionaryToItems>(GetLibProcAddress("kvCommon.dll", "FillDictionaryToItems"));
  ASSERT_NE(fill, nullptr) << "libkvCommon.so beside the program";
  TStringList codes, captions;
  // The leftover entry shows that filling replaces the contents: the list must hold exactly the
  // three codes afterwards.
  codes.Add("stale");
  // operator sees 1001 (3), 1002 (1) and 1003 (0) of the fund account sets.
  EXPECT_EQ(fill("基金账套", &codes, &captions), 3);
  EXPECT_EQ(codes.CommaText(), "1001,1002,1003");
  EXPECT_EQ(captions.Strings(0), "示例基金");
  EXPECT_EQ(captions.Count(), 3);
  // Either list may be null when the caller wants only the other, here the codes and below the
  // captions.
  EXPECT_EQ(fill("管理账套", &codes, nullptr), 0) << "none visible to operator";

  TStringList users;
  EXPECT_GE(fill("用户列表", nullptr, &users), 2);
  EXPECT_GE(users.IndexOf("操作员"), 0);
  codes.Clear();
  codes.Add("kept");
  // Zero is also the result for a known dictionary with nothing to show, so only the untouched
  // list tells a refusal apart.
  EXPECT_EQ(fill("没有这个字典", &codes, &captions), 0);
  EXPECT_EQ(codes.CommaText(), "kept") << "a refused dictionary leaves the lists";
}

TEST_F(LoadedLibrariesTest, DatabaseDateComesFromTheServer) {
  auto date = reinterpret_cast<TGetDatabaseDate>(GetLibProcAddress("kvCommon.dll", "GetDatabaseDate"));
  ASSERT_NE(date, nullptr);
  FServer->SetDatabaseDate("2024-03-31");
  EXPECT_EQ(Trunc(date()), Trunc(EncodeDate(2024, 3, 31)));
  FServer->SetDatabaseDate("");
  SetBusinessTransport(nullptr);
  // Dates count in days, so 1.0 / 24 allows one hour between the two readings of the clock.
  EXPECT_LT(std::abs(date() - Now()), 1.0 / 24) << "the local clock without a server";
}

TEST_F(LoadedLibrariesTest, SessionRightsComeFromTheServer) {
  EXPECT_GT(CurrentUserID(), 0);
  EXPECT_EQ(CurrentUserCode(), "operator");
  EXPECT_EQ(GetBookGrantFunc(1001), 3);
  EXPECT_EQ(GetBookGrantFunc(1002), 1);
  EXPECT_EQ(GetBookGrantFunc(2001), 0);
  EXPECT_EQ(GetFormGrantByName("TFrmQAVIN_PLUS"), 1);
}

TEST_F(LoadedLibrariesTest, SkinGivesADialogTheHostsLook) {
  auto skin = reinterpret_cast<TSkinDialogForm>(GetLibProcAddress("kvSkin.dll", "SkinDialogForm"));
  ASSERT_NE(skin, nullptr);
  // IniFilename is global and is put back at the end. The checks in between are EXPECTs, which
  // carry on after a failure; an ASSERT there would return before the restore.
  std::string saved = IniFilename;
  IniFilename = *FFolder + "/kvhost.ini";
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  skin(form.get(), 0);
  EXPECT_EQ(form->Font()->Name(), "MS Sans Serif") << "no settings file: the platform's look stays";

  // The unnamed stream closes at the end of the statement, so the file is complete before the next
  // skin call reads it.
  std::ofstream(IniFilename) << "[DialogSkin]\nFontName=宋体\nFontHeight=-13\nColor=clBtnFace\nFontColor=$000000FF\n";
  skin(form.get(), 0);
  EXPECT_EQ(form->Font()->Name(), "宋体");
  EXPECT_EQ(form->Font()->Height(), -13);
  EXPECT_EQ(form->Color(), clBtnFace);
  EXPECT_EQ(form->Font()->Color(), TColor(0x0000FF));
  skin(nullptr, 0);  // ignored
  form->BeforeDestruction();
  IniFilename = saved;
}

// A plain TEST, since a lookup that finds nothing needs no server or session.
TEST(LoadedLibraries, MissingLibraryOrRoutineGivesNull) {
  EXPECT_EQ(GetLibProcAddress("kvMissing.dll", "FillDictionaryToItems"), nullptr);
  EXPECT_EQ(GetLibProcAddress("kvCommon.dll", "NoSuchRoutine"), nullptr);
  EXPECT_EQ(GetLibProcAddress("kvSkin.dll", ""), nullptr);
}

}  // namespace
