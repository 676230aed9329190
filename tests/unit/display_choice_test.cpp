/*
 * Checks how a display system is chosen and how the session is read from environment variables.
 * The first two tests feed ChooseDisplay a made-up environment and a callback that stands in for
 * reaching the Wayland compositor, so they need no display. The third sets real variables,
 * compares what ReadDisplayEnvironment makes of them, and puts the old values back.
 */
#include "platform/linux/display_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace kiv::linux_desktop {
namespace {

using Offer = WaylandReach::Offer;

constexpr auto kWayland = DisplaySystem::kWayland;
constexpr auto kX11 = DisplaySystem::kX11;

// One row of the table: the first fields are what ChooseDisplay is given, and those from `system`
// on are what it must answer.
struct Case {
  const char* label;
  std::optional<std::string> forced;
  bool wayland_named;
  bool x11_named;
  Offer offer;
  // The display chosen, or nothing with the problem starting with `problem`.
  std::optional<DisplaySystem> system;
  // Only the start of the message, so a row may leave out its tail; "" where a display is chosen,
  // as the test then expects no message at all.
  const char* problem;
  // Whether the callback must be called. Where it is false, `offer` must have no effect: "an X
  // session" has kLayerShell there and still gets X11.
  bool tries_wayland;
};

// Rows that differ in one input show what decides. With no layer shell, having X named gives kX11,
// while the same row without X gives a problem; forcing "wayland" gives a problem even with X
// named.
const Case kCases[] = {
    // Chosen by the session.
    {"a layer-shell compositor", std::nullopt, true, true, Offer::kLayerShell, kWayland, "", true},
    {"a layer-shell compositor without X", std::nullopt, true, false, Offer::kLayerShell, kWayland,
     "", true},
    {"no layer shell (Weston), XWayland", std::nullopt, true, true, Offer::kNoLayerShell, kX11, "",
     true},
    {"a named compositor that is not there, X", std::nullopt, true, true, Offer::kUnreachable, kX11,
     "", true},
    {"an X session", std::nullopt, false, true, Offer::kLayerShell, kX11, "", false},
    {"nothing named: X11 reports on DISPLAY", std::nullopt, false, false, Offer::kLayerShell, kX11,
     "", false},
    {"no layer shell and no X", std::nullopt, true, false, Offer::kNoLayerShell, std::nullopt,
     "no display to draw on: the Wayland compositor offers no layer shell", true},
    {"no compositor and no X", std::nullopt, true, false, Offer::kUnreachable, std::nullopt,
     "no display to draw on: no Wayland compositor (gone) and no X display (DISPLAY is not set).",
     true},
    // Forced to Wayland.
    {"forced Wayland", "wayland", true, true, Offer::kLayerShell, kWayland, "", true},
    {"forced Wayland, nothing named: the default socket", "wayland", false, true,
     Offer::kLayerShell, kWayland, "", true},
    {"forced Wayland, no layer shell", "wayland", true, true, Offer::kNoLayerShell, std::nullopt,
     "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1), which the saver needs "
     "to cover the screen and which sway, Hyprland, KDE Plasma, river, labwc and Wayfire offer.",
     true},
    {"forced Wayland, no compositor", "wayland", true, true, Offer::kUnreachable, std::nullopt,
     "no Wayland compositor to draw on: gone.", true},
    // Forced to X11: Wayland is not even tried.
    {"forced X11 on a layer-shell compositor", "x11", true, true, Offer::kLayerShell, kX11, "",
     false},
    {"forced X11 without DISPLAY", "x11", true, false, Offer::kLayerShell, kX11, "", false},
    // GNOME Shell's extension: its own compositor, reached later with the input it passes on.
    {"GNOME Shell's extension", "gnome-shell", true, true, Offer::kNoLayerShell,
     DisplaySystem::kGnomeShell, "", false},
    // Anything else names no display, whatever the session has.
    {"a display system in capitals", "Wayland", true, true, Offer::kLayerShell, std::nullopt,
     "KIVSAVER_BACKEND is \"Wayland\", which names no display; it may be \"wayland\" or \"x11\".",
     false},
    {"another system", "gnome", false, true, Offer::kLayerShell, std::nullopt,
     "KIVSAVER_BACKEND is \"gnome\", which names no display", false},
    {"a line break", "x11\n", false, true, Offer::kLayerShell, std::nullopt,
     "KIVSAVER_BACKEND is \"x11\\n\", which names no display", false},
};

TEST(DisplayChoiceTest, ChoosesTheDisplayOrSaysWhyThereIsNone) {
  for (const Case& c : kCases) {
    // The last field, the GNOME session, stays false here; the next test covers it.
    const DisplayEnvironment environment{c.forced, c.wayland_named, c.x11_named, false};
    int tries = 0;
    // Counts its calls, so the test sees both that Wayland is left alone where it should be and
    // that it is tried no more than once elsewhere. The word "gone" is the callback's own reason,
    // which the expected messages for an unreachable compositor quote.
    const DisplayChoice choice = ChooseDisplay(environment, [&] {
      ++tries;
      return WaylandReach{c.offer, c.offer == Offer::kUnreachable ? "gone" : ""};
    });
    EXPECT_EQ(choice.system, c.system) << c.label;
    EXPECT_EQ(tries, c.tries_wayland ? 1 : 0) << c.label;
    if (c.system) {
      EXPECT_EQ(choice.problem, "") << c.label;
    } else {
      EXPECT_TRUE(choice.problem.starts_with(c.problem)) << c.label << ": " << choice.problem;
      // The message must stay on one line even when the variable's value holds a line break:
      // "x11\n" has to show up with the break written as a backslash and an n.
      EXPECT_EQ(choice.problem.find('\n'), std::string::npos) << c.label;
      EXPECT_TRUE(choice.problem.ends_with(".")) << c.label << ": " << choice.problem;
    }
  }
}

// In a GNOME session the X11 saver would not get every key: GNOME Shell's extension runs the
// saver, and a start that GNOME Shell did not make says so, unless X11 is forced.
TEST(DisplayChoiceTest, LeavesGnomeToItsShellsExtension) {
  // Has no fields for the named displays, as both are named in each row. The refusal in the first
  // row therefore comes from the GNOME session alone: the same input without it gives kX11 in the
  // test above.
  struct GnomeCase {
    const char* label;
    std::optional<std::string> forced;
    Offer offer;
    std::optional<DisplaySystem> system;
  };
  const GnomeCase table[] = {
      {"GNOME's compositor, XWayland", std::nullopt, Offer::kNoLayerShell, std::nullopt},
      {"forced X11", "x11", Offer::kNoLayerShell, kX11},
      {"the extension's start", "gnome-shell", Offer::kNoLayerShell, DisplaySystem::kGnomeShell},
      {"a layer-shell compositor in a session that says GNOME", std::nullopt, Offer::kLayerShell,
       kWayland},
      {"no compositor to reach, X", std::nullopt, Offer::kUnreachable, kX11},
  };
  for (const GnomeCase& c : table) {
    // The final true marks the session as GNOME.
    const DisplayEnvironment environment{c.forced, true, true, true};
    const DisplayChoice choice = ChooseDisplay(environment, [&] {
      return WaylandReach{c.offer, "gone"};
    });
    EXPECT_EQ(choice.system, c.system) << c.label;
    if (!c.system) {
      EXPECT_TRUE(
          choice.problem.starts_with("in a GNOME session the saver runs through GNOME "
                                     "Shell's kivsaver extension"))
          << c.label << ": " << choice.problem;
      EXPECT_EQ(choice.problem.find('\n'), std::string::npos) << c.label;
    }
  }
}

// Goes through the real environment of this process, so it must leave the variables as it found
// them.
TEST(DisplayChoiceTest, ReadsTheSessionFromTheEnvironment) {
  struct Variables {
    const char* backend;
    const char* wayland_display;
    const char* wayland_socket;
    const char* display;
    const char* desktops;
    DisplayEnvironment expected;
  };
  // The rows fix the reading rules: an empty variable counts as unset; either WAYLAND_DISPLAY or
  // WAYLAND_SOCKET names Wayland; and the desktop list is split at colons and matched by whole
  // names, so "ubuntu:GNOME" is GNOME but "GNOME-Flashback:Unity" is not. An unknown backend such
  // as "other" is passed on as it is, for ChooseDisplay to refuse.
  const Variables table[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, {std::nullopt, false, false, false}},
      {"", "", "", "", "", {std::nullopt, false, false, false}},
      {"x11", "wayland-1", nullptr, ":0", "GNOME", {"x11", true, true, true}},
      {"wayland", nullptr, "5", nullptr, "ubuntu:GNOME", {"wayland", true, false, true}},
      {"other", "", nullptr, ":1", "GNOME-Flashback:Unity", {"other", false, true, false}},
      {nullptr, "wayland-0", nullptr, nullptr, "sway", {std::nullopt, true, false, false}},
  };
  // The test's own environment is put back afterwards.
  const char* const names[] = {"KIVSAVER_BACKEND", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY",
                               "XDG_CURRENT_DESKTOP"};
  // Copies, because the pointers getenv returns may not survive the changes below. An empty
  // optional means the variable was unset, which is kept apart from set but empty.
  std::optional<std::string> saved[std::size(names)];
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  // A null value removes the variable, which setenv cannot do.
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  // All five variables are set or removed for each row, so nothing is left over from the row
  // before.
  for (const Variables& v : table) {
    set("KIVSAVER_BACKEND", v.backend);
    set("WAYLAND_DISPLAY", v.wayland_display);
    set("WAYLAND_SOCKET", v.wayland_socket);
    set("DISPLAY", v.display);
    set("XDG_CURRENT_DESKTOP", v.desktops);
    // The checks that follow are EXPECT and not ASSERT: a failed ASSERT would leave the test at
    // once and skip the restoring loop at its end.
    const DisplayEnvironment read = ReadDisplayEnvironment();
    EXPECT_EQ(read.forced, v.expected.forced) << (v.backend ? v.backend : "unset");
    EXPECT_EQ(read.wayland_named, v.expected.wayland_named);
    EXPECT_EQ(read.x11_named, v.expected.x11_named);
    EXPECT_EQ(read.gnome_session, v.expected.gnome_session) << (v.desktops ? v.desktops : "unset");
  }
  for (std::size_t i = 0; i < std::size(names); ++i) {
    set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
  }
}

}  // namespace
}  // namespace kiv::linux_desktop
