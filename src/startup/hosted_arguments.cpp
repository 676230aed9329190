#include "startup/hosted_arguments.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "settings/number_text.h"
#include "settings/quoted.h"

namespace kiv {
namespace {

constexpr std::string_view kWindowIdForm =
    "a number from 1 to 4294967295, decimal or hexadecimal after 0x";

// The option's name without its one or two leading dashes; nothing when it has none.
std::optional<std::string_view> OptionName(std::string_view argument) {
  if (argument.starts_with("--")) return argument.substr(2);
  if (argument.starts_with("-")) return argument.substr(1);
  return std::nullopt;
}

// Digits alone (no blanks, no sign), of a number that fits `limit`.
std::optional<std::uint64_t> WholeNumber(std::string_view digits, int base, std::uint64_t limit) {
  std::uint64_t value = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (digits.empty() || error != std::errc() || stop != end || value > limit) return std::nullopt;
  return value;
}

// X names its windows with 32-bit ids, and 0 is none. The hosts write them as C's %lu or %#lx.
std::optional<std::uint32_t> WindowId(std::string_view text) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const auto id = WholeNumber(hex ? text.substr(2) : text, hex ? 16 : 10,
                              std::numeric_limits<std::uint32_t>::max());
  if (!id || *id == 0) return std::nullopt;
  return static_cast<std::uint32_t>(*id);
}

std::string Needs(std::string_view option, std::string_view what) {
  return "the option " + Quoted(option) + " needs " + std::string(what) + " after it.";
}

std::string Invalid(std::string_view value, std::string_view option, std::string_view what) {
  return "the value " + Quoted(value) + " of " + Quoted(option) + " is not " + std::string(what) +
         ".";
}

// The window: from the environment for --root, from the next argument for --window-id. Sets
// `next` to the first argument after the window.
std::optional<std::string> ParseWindow(std::span<const std::string> arguments,
                                       std::optional<std::string_view> host_window,
                                       HostedOptions& options, std::size_t& next) {
  if (*OptionName(arguments[0]) == "root") {
    next = 1;
    if (!host_window || host_window->empty()) return std::nullopt;
    options.window = WindowId(*host_window);
    if (options.window) return std::nullopt;
    return std::string(kHostWindowVariable) + " = " + Quoted(*host_window) +
           " is not a window id: " + std::string(kWindowIdForm) + ".";
  }
  next = 2;
  if (arguments.size() < 2) return Needs(arguments[0], "a window id");
  options.window = WindowId(arguments[1]);
  if (options.window) return std::nullopt;
  return "the window id " + Quoted(arguments[1]) + " is not " + std::string(kWindowIdForm) + ".";
}

std::optional<std::string> ParseOptions(std::span<const std::string> arguments, std::size_t next,
                                        HostedOptions& options) {
  std::vector<std::string_view> given;
  for (; next < arguments.size(); next += 2) {
    const std::string& option = arguments[next];
    const std::string_view name = OptionName(option).value_or("");
    if (name != "line-width" && name != "draw-mode" && name != "delay") {
      return Quoted(option) + " is not an option of " + Quoted(arguments[0]) +
             ", which takes --line-width N, --draw-mode N and --delay MICROSECONDS.";
    }
    if (std::find(given.begin(), given.end(), name) != given.end()) {
      return "the option " + Quoted(option) + " is given twice.";
    }
    given.push_back(name);
    if (next + 1 == arguments.size()) {
      return Needs(option, name == "delay" ? "a number of microseconds" : "a number");
    }
    const std::string& value = arguments[next + 1];
    if (name == "delay") {
      const auto delay = WholeNumber(value, 10, kLongestDelay.count());
      if (!delay)
        return Invalid(value, option, "a whole number of microseconds from 0 to 10000000");
      options.delay = std::chrono::microseconds(*delay);
    } else {
      auto& number = name == "line-width" ? options.line_width : options.draw_mode;
      number = NumberTextToInt16(value);
      if (!number) return Invalid(value, option, "a number from -32768 to 32767");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<HostedStart> ParseHostedStart(std::span<const std::string> arguments,
                                            std::optional<std::string_view> host_window_variable) {
  if (arguments.empty()) return std::nullopt;
  const auto name = OptionName(arguments[0]);
  if (name != "root" && name != "window-id") return std::nullopt;
  HostedStart start;
  std::size_t next = 0;
  start.error = ParseWindow(arguments, host_window_variable, start.options, next);
  if (!start.error) start.error = ParseOptions(arguments, next, start.options);
  return start;
}

}  // namespace kiv
