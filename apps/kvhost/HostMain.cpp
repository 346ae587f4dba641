// The entry point the kvhost launcher calls once it has loaded this library
// (see launcher/kvhost.cpp): the command line, then one run of the program.
#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostProgram.h"

extern "C" __attribute__((visibility("default"))) int KvHostMain(int argc, char** argv) {
  THostOptions options;
  if (const int status = ParseHostOptions(argc, argv, options); status >= 0) return status;
  THostProgram program(options);
  return program.Run();
}
