// The login session of the host: who is logged in and what he may do. The
// user and his rights come from the server through the business transport;
// the user is kept only while the session lasts, rights are asked for at
// every use, so a change made on the server shows at once.
#pragma once
#include <string>

#include "platform/win/Window.h"

// Logs the user in through the installed transport and reads who he is
// ("KV_GetCurrentUser"); false with the reason in Message (also without a
// transport). A session that was open ends first.
bool LoginSession(const std::string& UserCode, const std::string& Password, std::string& Message);
// Ends the session (the transport logs out); nothing when none is open.
void LogoutSession();
// Whether a user is logged in.
bool SessionActive();
// The logged-in user's identifier; 0 when nobody is logged in.
int CurrentUserID();
// His code and name; "" when nobody is logged in.
std::string CurrentUserCode();
std::string CurrentUserName();
// Forgets the user without telling the transport (a new transport was installed).
void ClearSession();

// Rights bits (1 edit and undo, 2 delete, 4 verify) of the current user for
// the form whose window is Handle, or for a control on it: the server's
// rights for the form's class name ("KV_GetFormGrant"). 0 for an unknown
// window or when the server refuses (it refuses calls without a session).
int GetFormGrantFunc(HWND Handle);
// The same for a form class name ("TFrmQAVIN_PLUS"); 0 for an empty name.
int GetFormGrantByName(const std::string& FormName);
// Rights bits of the current user for an account set ("KV_GetBookGrant"); 0
// when he may not see it or when the server refuses.
int GetBookGrantFunc(int AccountSet);
