// System errors turned into EOSError, with the system's own text for the code,
// so that a failed call reads the same wherever it is reported.
#include "platform/base/Exceptions.h"

#include <cerrno>
#include <cstring>

void RaiseLastOSError() { RaiseLastOSError(errno); }

void RaiseLastOSError(int errorCode) {
  if (errorCode == 0) throw EOSError("A call to an OS function failed", 0);
  char buf[256];
  // The GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(errorCode, buf, sizeof buf);
  throw EOSError("System Error.  Code: " + std::to_string(errorCode) + ".\n" + text, errorCode);
}
