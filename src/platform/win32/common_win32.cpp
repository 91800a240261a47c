#include "platform/win32/win32_calls.h"

namespace platform::win32 {

CreateProcessFn createProcess = &::CreateProcessA;
ShellExecuteFn shellExecute = &::ShellExecuteA;

// errorText lives with the file calls (platform/ordinary_file/win32.cpp), which
// are built beneath the core library, so that both share it.

} // namespace platform::win32
