#pragma once

#include <string>
#include <string_view>

namespace kiv {

// The text in double quotes for a one-line message: line breaks, tabs and other control
// characters are written as escapes, so a stored value can neither break the line nor reach a
// terminal as a control sequence. A long text shows only its first few dozen bytes, cut before a
// whole character, followed by its length: a value of megabytes must not become a message of
// megabytes.
std::string Quoted(std::string_view text);

// A message from elsewhere, such as a library's, made fit for one line: control characters
// escaped and, when it is long, its middle left out, so that what it quotes stays bounded.
std::string OneLine(std::string_view message);

}  // namespace kiv
