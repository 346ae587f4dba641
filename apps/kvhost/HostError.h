// A start-up step of the host program that cannot go on: what to tell the
// person, and the exit status the program ends with (HostExitCodes.h).
// ReportHostError is the one place such a message reaches the person.
#pragma once
#include <string>

#include "apps/kvhost/HostExitCodes.h"
#include "platform/base/Exceptions.h"

class EHostError : public Exception {
 public:
  EHostError(THostExitCode Code, std::string Message) : Exception(std::move(Message)), FCode(Code) {}
  const char* ClassName() const override { return "EHostError"; }
  THostExitCode Code() const { return FCode; }

 private:
  THostExitCode FCode;
};

// Writes "kvhost：<Text>" to standard error and, when Boxed, shows it in a
// message box of the installed backend (error icon, or warning icon when
// Warning) titled "kvhost".
void ReportHostMessage(const std::string& Text, bool Boxed, bool Warning = false);
