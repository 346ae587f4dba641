// The new password of kvsrv passwd. On a terminal it is asked for twice,
// with a prompt on standard error and the echo turned off (restored also
// when the program is interrupted); otherwise it is the first line of
// standard input, so scripts can pipe it in.
#pragma once
#include <string>

// The password given; EToolUsage when none is (an empty line or no input),
// std::runtime_error (a refusal) when the two entries on a terminal differ.
std::string ReadNewPassword();
