/*
 * Asks Windows for the text of an error code and appends the number, as in "Access is denied
 * (error 5)", or gives just "error 5" when there is no text.
 */
#include "platform/win32/system_error.h"

#include <string>

#include "platform/win32/wide_text.h"

namespace kiv::win32 {

std::string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  // No arguments are passed, so inserts such as %1 must stay unexpanded; the width mask keeps the
  // text's own line breaks out.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.')) text.pop_back();
  const std::string code = "error " + std::to_string(error);
  return text.empty() ? code : Narrow(text) + " (" + code + ")";
}

}  // namespace kiv::win32
