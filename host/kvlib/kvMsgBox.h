// The host's message box. Every warning, error and question that the host and
// its plug-ins show goes through kvMsgBox, which is the application's message
// box: the backend's dialog, which the headless backend records and answers
// from a script in tests (THeadlessBackend::MessageBoxes, PushMessageBoxAnswer).
#pragma once
#include <string>

// Shows Text under Title with the message-box flags (16 error icon, 48 warning
// icon, 289 OK/Cancel with question icon and Cancel as default …) and answers
// the button pressed (1 = OK, 2 = Cancel, 6 = Yes …). Empty texts are shown as they are.
int kvMsgBox(const std::string& Text, const std::string& Title, int Flags);
