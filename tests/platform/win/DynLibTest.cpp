// Dynamic libraries on a real small library built beside the test program:
// found by bare name beside the executable or by absolute path, a routine
// looked up and called, and missing routines and libraries answered with null.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/win/DynLib.h"

namespace {

using TAdd = int (*)(int, int);

TEST(DynLibTest, LoadsBesideTheProgramAndFindsRoutines) {
  const HMODULE lib = LoadLibrary("libkvwin_sample.so");
  ASSERT_NE(lib, nullptr) << "libkvwin_sample.so should be beside " << ExecutableDir();
  auto add = reinterpret_cast<TAdd>(GetProcAddress(lib, "kvSampleAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(GetProcAddress(lib, "kvSampleHidden"), nullptr);  // not exported
  EXPECT_EQ(GetProcAddress(lib, "NoSuchRoutine"), nullptr);
  EXPECT_EQ(GetProcAddress(lib, ""), nullptr);
  EXPECT_TRUE(FreeLibrary(lib));

  const HMODULE byPath = LoadLibrary(ExecutableDir() + "/libkvwin_sample.so");
  ASSERT_NE(byPath, nullptr);
  EXPECT_NE(GetProcAddress(byPath, "kvSampleAdd"), nullptr);
  EXPECT_TRUE(FreeLibrary(byPath));
}

TEST(DynLibTest, MissingLibrariesAnswerNull) {
  for (const char* name : {"libkvNoSuchLibrary.so", "/nonexistent/folder/libkvwin_sample.so", "", "kvCommon.dll"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LoadLibrary(name), nullptr);
  }
  EXPECT_EQ(GetProcAddress(nullptr, "kvSampleAdd"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(LastLibraryError().Code, 0);
  EXPECT_FALSE(LastLibraryError().Message.empty());  // the loader's own reason
}

TEST(DynLibTest, ALibraryThatRefusesToStartIsNotLoaded) {
  EXPECT_EQ(LoadLibrary("libkvwin_refusing.so"), nullptr);
  EXPECT_EQ(LastLibraryError().Code, EACCES);
  EXPECT_EQ(LastLibraryError().Message, "the settings block cannot be opened");
  // The refusal does not stick to the next load.
  const HMODULE lib = LoadLibrary("libkvwin_sample.so");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(LastLibraryError().Code, 0);
  EXPECT_TRUE(FreeLibrary(lib));
}

}  // namespace
