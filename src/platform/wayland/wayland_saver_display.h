#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/display_choice.h"
#include "platform/linux/saver_display.h"
#include "platform/random_source.h"

namespace kiv::wayland {

// The saver on a Wayland compositor: an overlay surface on every output, each with its own run
// of figures, paced by the compositor's frames.
class WaylandSaverDisplay : public linux_desktop::SaverDisplay {
 public:
  // Puts a surface on every output and waits until the compositor has sized them all; false,
  // with `problem` saying why, when the saver cannot be shown.
  virtual bool CoverOutputs(std::string& problem) = 0;
};

// Input that a trusted shell takes for the saver, in place of the seats': the shell holds the
// keyboard and the pointer while the saver runs, and passes on what it gets through a file.
class ShellInput {
 public:
  virtual ~ShellInput() = default;
  virtual int Fd() const = 0;
  // Hands what has come to `window`; the exit status once it ends the saver, with `problem`
  // saying why when the status is not 0.
  virtual std::optional<int> Take(SaverWindow& window, std::string& problem) = 0;
};

// Connects to the compositor that WAYLAND_DISPLAY or WAYLAND_SOCKET names (the default one
// without them) and tells in `reach` what it offers; the saver's display on it when it offers
// the layer shell. The figures take their draws from `random`; `report` tells the user why the
// saver had to stop once it runs. With `shell_input`, the saver runs as a program of the
// compositor's own shell instead: a fullscreen window on every output, which that shell keeps
// above everything, and the input the shell passes on; `reach` then offers the layer shell when
// the compositor offers such windows.
std::unique_ptr<WaylandSaverDisplay> ConnectWaylandSaver(
    RandomSource& random, std::function<void(std::string_view)> report,
    linux_desktop::WaylandReach& reach, std::unique_ptr<ShellInput> shell_input = nullptr);

}  // namespace kiv::wayland
