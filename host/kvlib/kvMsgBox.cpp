// kvMsgBox, in the control library so the host and every plug-in share it.
#include "host/kvlib/kvMsgBox.h"

#include "platform/forms/Application.h"

int kvMsgBox(const std::string& Text, const std::string& Title, int Flags) {
  return Application()->MessageBox(Text, Title, Flags);
}
