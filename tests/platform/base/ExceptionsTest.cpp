// Exception classes: what a failed system call reports, and the class names
// that messages and handlers rely on.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/base/Exceptions.h"

namespace {

TEST(Exceptions, RaiseLastOSErrorCarriesTheCodeAndTheSystemText) {
  try {
    RaiseLastOSError(ENOENT);
    FAIL() << "no error";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    // The number and the second line both come from the code passed in, not from errno.
    EXPECT_EQ(e.Message(), "System Error.  Code: 2.\nNo such file or directory");
    EXPECT_STREQ(e.ClassName(), "EOSError");
  }
  // Without an argument the code is taken from errno, so nothing may come between this line and
  // the call that could change it.
  errno = EACCES;
  try {
    RaiseLastOSError();
    FAIL() << "no error";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), EACCES);
  }
  try {
    // Code 0 names no error, so the message is a general one without a number.
    RaiseLastOSError(0);
    FAIL() << "no error";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.Message(), "A call to an OS function failed");
  }
}

TEST(Exceptions, KindsDeriveAsThePlatformsDo) {
  try {
    throw EStringListError("x");
  } catch (const EListError& e) {
    // Caught by reference to the base class, the exception still reports the class that was
    // thrown.
    EXPECT_STREQ(e.ClassName(), "EStringListError");
  }
  try {
    throw EVariantOverflowError("x");
  } catch (const EVariantError& e) {
    EXPECT_STREQ(e.ClassName(), "EVariantOverflowError");
  }
  EConvertError e("first");
  e.SetMessage("second");
  EXPECT_STREQ(e.what(), "second");
}

}  // namespace
