#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kiv {

// The environment variable in which XScreenSaver and xsecurelock name the window to draw in.
inline constexpr std::string_view kHostWindowVariable = "XSCREENSAVER_WINDOW";
// The longest pause after a figure: long enough for any frame rate a host offers.
inline constexpr std::chrono::microseconds kLongestDelay{10'000'000};

// What a host's command line asks for. Options left out are nothing here: the stored settings
// fill them in.
struct HostedOptions {
  std::optional<std::uint32_t> window;  // nothing: the screen's own root window
  std::optional<std::int16_t> line_width;
  std::optional<std::int16_t> draw_mode;
  std::chrono::microseconds delay{0};
};

struct HostedStart {
  HostedOptions options;
  // Why the arguments cannot be used; nothing may then be drawn.
  std::optional<std::string> error;
};

// A host's start: arguments that begin with --root or --window-id ID (either with one dash),
// followed by any of --line-width N, --draw-mode N and --delay MICROSECONDS, and after --root
// also by --window-id ID. For --root without --window-id the window is `host_window_variable`
// when it is set and not empty. Nothing when the arguments do not begin that way.
std::optional<HostedStart> ParseHostedStart(std::span<const std::string> arguments,
                                            std::optional<std::string_view> host_window_variable);

}  // namespace kiv
