#pragma once

#include <string>
#include <string_view>

namespace kiv::win32 {

// Windows speaks UTF-16, the program's logic UTF-8. Text that is not valid in its encoding comes
// out with U+FFFD in place of the broken parts.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace kiv::win32
