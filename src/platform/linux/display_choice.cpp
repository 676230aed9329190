/*
 * Decides whether the saver draws through Wayland, X11 or GNOME Shell. ReadDisplayEnvironment
 * reduces the environment variables to a struct, and ChooseDisplay works from that struct and a
 * callback that tries the compositor. A forced choice is settled first and never falls back to
 * another display. Otherwise a named compositor is tried before X11, and a refusal carries its
 * reason as one line.
 */
#include "platform/linux/display_choice.h"

#include <cstdlib>
#include <string_view>

#include "settings/quoted.h"

namespace kiv::linux_desktop {
namespace {

// Kept without a full stop, as it is used both alone and in the middle of a longer sentence.
constexpr const char* kNoLayerShell =
    "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1), which the saver needs to "
    "cover the screen and which sway, Hyprland, KDE Plasma, river, labwc and Wayfire offer";

// GNOME Shell gives an X11 program only the keys it lets through, so the X11 saver cannot take
// the keyboard there: the shell runs the saver itself, through its kivsaver extension.
constexpr const char* kGnomeShell =
    "in a GNOME session the saver runs through GNOME Shell's kivsaver extension, which takes the "
    "keyboard for it: switch it on in Extensions, and it starts the saver when the session is "
    "idle, or at once with \"gdbus call --session --dest org.gnome.Shell --object-path "
    "/org/kivsaver/Saver --method org.kivsaver.Saver1.Start\"";

// Compares whole entries of a colon-separated list: "ubuntu:GNOME" matches at its second entry,
// while "GNOME-Classic" alone does not match.
bool ListsGnome(const char* desktops) {
  if (desktops == nullptr) return false;
  std::string_view rest(desktops);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // In the last entry `colon` is npos, and substr then takes all that is left.
    if (rest.substr(0, colon) == "GNOME") return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// A variable set to an empty string counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

DisplayChoice Refused(std::string problem) { return {std::nullopt, std::move(problem)}; }

}  // namespace

DisplayEnvironment ReadDisplayEnvironment() {
  DisplayEnvironment environment;
  if (IsSet("KIVSAVER_BACKEND")) environment.forced = std::getenv("KIVSAVER_BACKEND");
  environment.wayland_named = IsSet("WAYLAND_DISPLAY") || IsSet("WAYLAND_SOCKET");
  environment.x11_named = IsSet("DISPLAY");
  environment.gnome_session = ListsGnome(std::getenv("XDG_CURRENT_DESKTOP"));
  return environment;
}

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment,
                            const std::function<WaylandReach()>& reach_wayland) {
  using Offer = WaylandReach::Offer;
  // These two are taken at their word without trying the display; a failure shows when it is
  // opened.
  if (environment.forced == "x11") return {DisplaySystem::kX11, {}};
  if (environment.forced == "gnome-shell") return {DisplaySystem::kGnomeShell, {}};
  if (environment.forced == "wayland") {
    const WaylandReach reach = reach_wayland();
    // Every offer returns, so a forced Wayland does not reach the checks below.
    switch (reach.offer) {
      case Offer::kLayerShell:
        return {DisplaySystem::kWayland, {}};
      case Offer::kNoLayerShell:
        return Refused(std::string(kNoLayerShell) + ".");
      case Offer::kUnreachable:
        return Refused("no Wayland compositor to draw on: " + reach.problem + ".");
    }
  }
  // Only a name that matched none of the above gets here. "gnome-shell" is accepted but left out
  // of the message, as it is for the extension to ask for, not the user.
  if (environment.forced) {
    return Refused("KIVSAVER_BACKEND is " + Quoted(*environment.forced) +
                   ", which names no display; it may be \"wayland\" or \"x11\".");
  }

  // A session that names no compositor keeps the X11 saver and its own report on DISPLAY.
  if (!environment.wayland_named) return {DisplaySystem::kX11, {}};
  const WaylandReach reach = reach_wayland();
  if (reach.offer == Offer::kLayerShell) return {DisplaySystem::kWayland, {}};
  // This has to come before the DISPLAY check: a GNOME session usually sets DISPLAY too, and would
  // get the X11 saver, which cannot take the keyboard there.
  if (reach.offer == Offer::kNoLayerShell && environment.gnome_session) {
    return Refused(std::string(kGnomeShell) + ".");
  }
  // A compositor without the layer shell, Weston's for one, still runs X11 programs.
  if (environment.x11_named) return {DisplaySystem::kX11, {}};
  // DISPLAY is unset from here on, so what remains is to say whether the compositor lacked the
  // layer shell or could not be reached.
  if (reach.offer == Offer::kNoLayerShell) {
    return Refused("no display to draw on: " + std::string(kNoLayerShell) +
                   ", and DISPLAY is not set.");
  }
  return Refused("no display to draw on: no Wayland compositor (" + reach.problem +
                 ") and no X display (DISPLAY is not set).");
}

}  // namespace kiv::linux_desktop
