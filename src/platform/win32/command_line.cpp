#include "platform/win32/command_line.h"

namespace kiv::win32 {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring_view ArgumentTextOf(std::wstring_view command_line) {
  std::size_t i = 0;
  if (!command_line.empty() && command_line.front() == L'"') {
    const std::size_t close = command_line.find(L'"', 1);
    i = close == std::wstring_view::npos ? command_line.size() : close + 1;
  }
  // A name in quotes may run on up to the next blank, as Windows itself reads it.
  while (i < command_line.size() && !IsBlank(command_line[i])) ++i;
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  return command_line.substr(i);
}

}  // namespace kiv::win32
