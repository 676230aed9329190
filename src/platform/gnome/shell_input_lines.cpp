#include "platform/gnome/shell_input_lines.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "settings/quoted.h"

namespace kiv::gnome {
namespace {

// Longer than any line the shell writes: "motion" and two coordinates.
constexpr std::size_t kLongestLine = 64;

// A coordinate as the shell writes it; nothing when the text is not one.
std::optional<double> Coordinate(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<int> ShellInputLines::Take(SaverWindow& window, std::string& problem) {
  char bytes[512];
  // Called when the file is readable, so one read never waits; the file is left blocking, as it
  // may be shared with other programs.
  const ssize_t count = read(fd_, bytes, sizeof bytes);
  if (count < 0) {
    if (errno == EINTR || errno == EAGAIN) return std::nullopt;
    problem = std::string("cannot read the input that GNOME Shell passes on: ") +
              std::strerror(errno) + ".";
    return 1;
  }
  // The shell closes the file when it ends the saver itself, as when the screen locks.
  if (count == 0) return 0;
  for (ssize_t i = 0; i < count; ++i) {
    if (bytes[i] != '\n') {
      partial_ += bytes[i];
      if (partial_.size() > kLongestLine) {
        problem = "GNOME Shell passed on a line longer than " + std::to_string(kLongestLine) +
                  " bytes: " + Quoted(partial_) + ".";
        return 1;
      }
      continue;
    }
    const std::string line = std::exchange(partial_, {});
    if (const std::optional<int> status = Pass(line, window, problem)) return status;
  }
  return std::nullopt;
}

std::optional<int> ShellInputLines::Pass(const std::string& line, SaverWindow& window,
                                         std::string& problem) {
  const std::string_view text(line);
  if (text == "key") {
    if (window.KeyDown() == SaverEnd::kYes) return 0;
    return std::nullopt;
  }
  constexpr std::string_view kMotion = "motion ";
  if (text.starts_with(kMotion)) {
    const std::string_view place = text.substr(kMotion.size());
    const std::size_t blank = place.find(' ');
    const auto x =
        blank == std::string_view::npos ? std::nullopt : Coordinate(place.substr(0, blank));
    const auto y =
        blank == std::string_view::npos ? std::nullopt : Coordinate(place.substr(blank + 1));
    if (x && y) {
      // In whole pixels, as an X server gives them: a pointer that moves by a fraction of a
      // pixel has not moved.
      const auto pixel = [](double c) { return static_cast<float>(std::floor(c)); };
      if (window.MouseMove(pixel(*x), pixel(*y)) == SaverEnd::kYes) return 0;
      return std::nullopt;
    }
  }
  problem = "GNOME Shell passed on " + Quoted(line) + ", which is neither a key nor a motion.";
  return 1;
}

}  // namespace kiv::gnome
