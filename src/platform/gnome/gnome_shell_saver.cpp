/*
 * Connects a Wayland saver display whose keys and pointer moves arrive on standard input, then
 * covers the outputs with its windows.
 */
#include "platform/gnome/gnome_shell_saver.h"

#include <unistd.h>

#include "platform/gnome/shell_input_lines.h"
#include "platform/wayland/wayland_saver_display.h"

namespace kiv::gnome {

std::unique_ptr<linux_desktop::SaverDisplay> OpenGnomeShellSaver(
    RandomSource& random, std::function<void(std::string_view)> report, std::string& problem) {
  linux_desktop::WaylandReach reach;
  auto display = wayland::ConnectWaylandSaver(random, std::move(report), reach,
                                              std::make_unique<ShellInputLines>(STDIN_FILENO));
  if (!display) {
    // The reach's reason comes without a full stop, so the sentence is closed here.
    problem = "no GNOME Shell to draw on: " + reach.problem + ".";
    return nullptr;
  }
  // CoverOutputs gets `problem` to fill in; returning here destroys the display just connected.
  if (!display->CoverOutputs(problem)) return nullptr;
  return display;
}

}  // namespace kiv::gnome
