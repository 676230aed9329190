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

// The window of the --window-id at `at`, from the argument after it.
std::optional<std::string> ParseWindowId(std::span<const std::string> arguments, std::size_t at,
                                         HostedOptions& options) {
  if (at + 1 == arguments.size()) return Needs(arguments[at], "a window id");
  options.window = WindowId(arguments[at + 1]);
  if (options.window) return std::nullopt;
  return "the window id " + Quoted(arguments[at + 1]) + " is not " + std::string(kWindowIdForm) +
         ".";
}

// The window that XScreenSaver and xsecurelock name in the environment for --root; unset or empty,
// it leaves the screen's root window.
std::optional<std::string> ParseHostWindow(std::optional<std::string_view> host_window,
                                           HostedOptions& options) {
  if (!host_window || host_window->empty()) return std::nullopt;
  options.window = WindowId(*host_window);
  if (options.window) return std::nullopt;
  return std::string(kHostWindowVariable) + " = " + Quoted(*host_window) +
         " is not a window id: " + std::string(kWindowIdForm) + ".";
}

// The options from `next` on. After --root they may name the window too: XScreenSaver's settings
// preview adds --window-id for its pane to the saver's own command, which starts with --root.
std::optional<std::string> ParseOptions(std::span<const std::string> arguments, std::size_t next,
                                        HostedOptions& options) {
  const bool root = *OptionName(arguments[0]) == "root";
  std::vector<std::string_view> given;
  if (!root) given.push_back("window-id");
  for (; next < arguments.size(); next += 2) {
    const std::string& option = arguments[next];
    const std::string_view name = OptionName(option).value_or("");
    if (name != "line-width" && name != "draw-mode" && name != "delay" && name != "window-id") {
      return Quoted(option) + " is not an option of " + Quoted(arguments[0]) + ", which takes " +
             (root ? "--window-id ID, " : "") +
             "--line-width N, --draw-mode N and --delay MICROSECONDS.";
    }
    if (std::find(given.begin(), given.end(), name) != given.end()) {
      return "the option " + Quoted(option) + " is given twice.";
    }
    given.push_back(name);
    if (name == "window-id") {
      if (const auto error = ParseWindowId(arguments, next, options)) return error;
      continue;
    }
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
  if (name == "root") {
    start.error = ParseOptions(arguments, 1, start.options);
    // A window named on the command line is the one the host means: a preview's pane rather
    // than the host's own window named in the environment.
    if (!start.error && !start.options.window) {
      start.error = ParseHostWindow(host_window_variable, start.options);
    }
  } else {
    start.error = ParseWindowId(arguments, 0, start.options);
    if (!start.error) start.error = ParseOptions(arguments, 2, start.options);
  }
  return start;
}

}  // namespace kiv
