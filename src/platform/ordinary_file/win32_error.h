#pragma once
// The text of a Windows error code, which the file calls and the rest of the
// platform code both put into their messages: it lives with the file calls, the
// lowest of them, so that both share one wording.
#include <windows.h>

#include <string>

namespace platform::win32 {

// The text of a Windows error code, for messages to the user.
std::string errorText(DWORD code);

} // namespace platform::win32
