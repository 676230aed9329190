#pragma once

#include <windows.h>

#include <string>

namespace kiv::win32 {

// The system's own wording of an error code, on one line.
std::string SystemErrorText(DWORD error);

}  // namespace kiv::win32
