#pragma once

#include <optional>
#include <string>

#include "platform/wayland/wayland_saver_display.h"

namespace kiv::gnome {

// The keys and pointer moves that the kivsaver extension of GNOME Shell takes under its grab
// and writes to the saver, a line each: "key" for a key pressed, "motion X Y" for the pointer
// at X, Y of the shell's stage, in logical pixels. The rules of what ends the saver stay the
// saver's own; the shell only passes the events on.
class ShellInputLines final : public wayland::ShellInput {
 public:
  explicit ShellInputLines(int fd) : fd_(fd) {}

  int Fd() const override { return fd_; }
  std::optional<int> Take(SaverWindow& window, std::string& problem) override;

 private:
  // Passes one line on; the exit status once it ends the saver.
  std::optional<int> Pass(const std::string& line, SaverWindow& window, std::string& problem);

  int fd_;
  std::string partial_;
};

}  // namespace kiv::gnome
