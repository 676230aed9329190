/*
 * Turns the command line into a TraceOptions and reads draws from a stream. ParseTraceOptions
 * takes the arguments as name and value pairs, stops at the first bad one, and checks the set as a
 * whole after the last. DrawsReader::Next yields one draw a call, and the stream's position and
 * the line count carry over between calls.
 */
#include "trace/trace_options.h"

#include <charconv>

#include "settings/quoted.h"

namespace kiv::trace {
namespace {

// No draw needs more: a float's nine significant digits with a sign, point and exponent, and
// blanks. A longer line is no draw, and reading on would take as much memory as the line.
constexpr std::size_t kLongestLine = 64;

// True only if the number takes up the whole text: "12px" and "" both fail. `value` may already
// hold the 12 by then, so it counts only after true.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find('x');
  return x != std::string_view::npos && ParseNumber(text.substr(0, x), width) &&
         ParseNumber(text.substr(x + 1), height) && width > 0 && height > 0 && width <= 32767 &&
         height <= 32767;
}

}  // namespace

std::optional<TraceOptions> ParseTraceOptions(const std::vector<std::string_view>& args,
                                              std::string& problem) {
  TraceOptions options;
  bool have_size = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string_view name = args[i];
    if (i + 1 >= args.size()) {
      problem = std::string(name) + " needs a value";
      return std::nullopt;
    }
    const std::string_view value = args[i + 1];
    bool ok = true;
    if (name == "--size") {
      ok = have_size = ParseSize(value, options.width, options.height);
    } else if (name == "--pen") {
      // Parsed only to check that it fits 16 bits; the text itself is kept, so "007" stays "007".
      std::int16_t pen = 0;
      ok = ParseNumber(value, pen);
      options.pen = value;
    } else if (name == "--figures") {
      ok = ParseNumber(value, options.figures) && options.figures >= 0;
    } else if (name == "--draws") {
      options.draws_file = value;
    } else if (name == "--seed") {
      std::uint32_t seed = 0;
      ok = ParseNumber(value, seed);
      options.seed = seed;
    } else {
      problem = "unknown option " + std::string(name);
      return std::nullopt;
    }
    if (!ok) {
      problem = "bad value " + Quoted(value) + " for " + std::string(name);
      return std::nullopt;
    }
  }
  if (!have_size || options.pen.empty() ||
      options.draws_file.has_value() == options.seed.has_value()) {
    problem = "--size, --pen and one of --draws or --seed are needed";
    return std::nullopt;
  }
  return options;
}

DrawsReader::Result DrawsReader::Next(float& draw, std::string& problem) {
  std::string line;
  for (;;) {
    line.clear();
    ++line_number_;
    bool ended = false;
    // Lets the line reach 65 characters, one over the limit, which is how the check below tells a
    // line that is too long from one of exactly 64.
    while (line.size() <= kLongestLine) {
      char c = 0;
      if (!in_.get(c)) {
        ended = true;
        break;
      }
      if (c == '\n') break;
      line += c;
    }
    if (in_.bad()) {
      problem = "cannot be read";
      return Result::kBad;
    }
    const std::string where = "line " + std::to_string(line_number_) + ": ";
    if (line.size() > kLongestLine) {
      problem = where + "longer than " + std::to_string(kLongestLine) + " characters";
      return Result::kBad;
    }
    std::string_view text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) {
      // A last line without a line break is still parsed, since `ended` matters only when no text
      // is left; the call after it then returns kEnd.
      if (ended) return Result::kEnd;
      continue;
    }
    // Negated so that "nan", which from_chars accepts, is refused too. The range is checked after
    // rounding: "0.99999999" becomes 1.0f and is refused.
    if (!ParseNumber(text, draw) || !(draw >= 0.0f && draw < 1.0f)) {
      problem = where + Quoted(text) + " is not a number from 0 up to but not including 1";
      return Result::kBad;
    }
    return Result::kDraw;
  }
}

}  // namespace kiv::trace
