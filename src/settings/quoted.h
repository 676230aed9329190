#pragma once

#include <string>
#include <string_view>

namespace kiv {

// The text in double quotes for a one-line message: line breaks, tabs and other control
// characters are written as escapes, so a stored value can neither break the line nor reach a
// terminal as a control sequence.
std::string Quoted(std::string_view text);

}  // namespace kiv
