#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kiv::linux_desktop {

// kGnomeShell: windows that GNOME Shell's kivsaver extension keeps on top, with the input it
// passes on; only that extension asks for it.
enum class DisplaySystem { kWayland, kX11, kGnomeShell };

// What the session's environment says about the displays the saver could use.
struct DisplayEnvironment {
  std::optional<std::string> forced;  // KIVSAVER_BACKEND, unless it is unset or empty
  bool wayland_named = false;         // WAYLAND_DISPLAY or WAYLAND_SOCKET is set
  bool x11_named = false;             // DISPLAY is set
  bool gnome_session = false;         // XDG_CURRENT_DESKTOP lists GNOME
};

DisplayEnvironment ReadDisplayEnvironment();

// What the Wayland compositor turned out to offer the saver, once the program tried to reach it.
struct WaylandReach {
  enum class Offer { kUnreachable, kNoLayerShell, kLayerShell };
  Offer offer = Offer::kUnreachable;
  // Why it could not be reached, in the user's terms, without a full stop.
  std::string problem;
};

struct DisplayChoice {
  // Nothing when no display can show the saver: `problem` then says why, in one line.
  std::optional<DisplaySystem> system;
  std::string problem;
};

// The display the saver goes on. A Wayland compositor is only tried when the environment names
// one or the choice is forced to it, through `reach_wayland`, which connects to it; the X11
// display is left for its own opening to report on.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment,
                            const std::function<WaylandReach()>& reach_wayland);

}  // namespace kiv::linux_desktop
