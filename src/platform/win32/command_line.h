#pragma once

#include <string_view>

namespace kiv::win32 {

// The argument text of a whole Windows command line: what follows the program's name. The name
// ends at its closing quote when it starts with one, else at the first blank; the blanks that
// separate it from the arguments are dropped, blanks at the end are kept.
std::wstring_view ArgumentTextOf(std::wstring_view command_line);

}  // namespace kiv::win32
