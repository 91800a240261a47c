#include "platform/win32/win32_calls.h"

namespace platform::win32 {

CreateProcessFn createProcess = &::CreateProcessA;
ShellExecuteFn shellExecute = &::ShellExecuteA;

// errorText lives with the file calls (ordinary_file.cpp), which the core library
// builds below this one, so that both share it.

} // namespace platform::win32
