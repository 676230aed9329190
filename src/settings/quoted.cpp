#include "settings/quoted.h"

namespace kiv {
namespace {

// Quoted texts up to this many bytes are shown whole; longer ones show kQuotedStart bytes.
constexpr std::size_t kQuotedWhole = 48;
constexpr std::size_t kQuotedStart = 40;
// Messages up to this many bytes are kept whole; longer ones keep their start and their end.
constexpr std::size_t kMessageWhole = 200;
constexpr std::size_t kMessageStart = 120;
constexpr std::size_t kMessageEnd = 60;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `bytes` bytes of the text or fewer, ending before a character.
std::string_view StartOf(std::string_view text, std::size_t bytes) {
  while (bytes > 0 && bytes < text.size() && IsContinuationByte(text[bytes])) --bytes;
  return text.substr(0, bytes);
}

// The last `bytes` bytes of the text or fewer, starting with a character.
std::string_view EndOf(std::string_view text, std::size_t bytes) {
  std::size_t start = text.size() - bytes;
  while (start < text.size() && IsContinuationByte(text[start])) ++start;
  return text.substr(start);
}

// Writes control characters as escapes; inside quotes also the quote and the backslash.
void AppendEscaped(std::string& out, std::string_view text, bool in_quotes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (in_quotes && (c == '\\' || c == '"')) {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  if (text.size() <= kQuotedWhole) {
    AppendEscaped(quoted, text, true);
    return quoted + '"';
  }
  AppendEscaped(quoted, StartOf(text, kQuotedStart), true);
  return quoted + "\"... (" + std::to_string(text.size()) + " bytes)";
}

std::string OneLine(std::string_view message) {
  std::string line;
  if (message.size() <= kMessageWhole) {
    AppendEscaped(line, message, false);
    return line;
  }
  AppendEscaped(line, StartOf(message, kMessageStart), false);
  line += " ... ";
  AppendEscaped(line, EndOf(message, kMessageEnd), false);
  return line;
}

}  // namespace kiv
