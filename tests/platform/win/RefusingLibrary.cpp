// A library whose start code refuses the load, as one that cannot open what it
// needs at start does.
#include <cerrno>

#include "platform/win/DynLib.h"

namespace {
struct TStart {
  TStart() { FailLibraryLoad(EACCES, "the settings block cannot be opened"); }
} start;
}  // namespace

extern "C" __attribute__((visibility("default"))) int RefusingLibraryRoutine() { return 1; }
