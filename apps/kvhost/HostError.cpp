// How the host program tells a person what stopped it (see HostError.h).
#include "apps/kvhost/HostError.h"

#include <cstdio>

#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"

void ReportHostMessage(const std::string& Text, bool Boxed, bool Warning) {
  std::fprintf(stderr, "kvhost：%s\n", Text.c_str());
  std::fflush(stderr);
  if (Boxed) Application()->MessageBox(Text, "kvhost", Warning ? MB_ICONWARNING : MB_ICONERROR);
}
