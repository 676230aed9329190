#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/random_source.h"
#include "platform/screen_metrics.h"
#include "platform/settings_store.h"

namespace kiv {

class HostedSaver;
class SettingsDialog;
class SaverWindow;

// The full-screen window that hosts the saver's drawing.
class SaverSurface : public Canvas {
 public:
  virtual ScreenMetrics Screen() const = 0;
  // Puts the window above all others at this place and size, and shows it.
  virtual void PlaceTopmost(int left, int top, int width, int height) = 0;
};

// Shows or hides the pointer, one step of a display counter per call.
class CursorControl {
 public:
  virtual ~CursorControl() = default;
  virtual void ShowCursor(bool show) = 0;
};

// A window that another program owns, shows and sizes, which the saver draws into.
class HostWindow : public Canvas {
 public:
  virtual ScreenMetrics Size() const = 0;
};

// What a system offers for drawing in the windows of screen saver hosts, which start the saver
// and own the screen, the input and the saver's end.
class SaverHosting {
 public:
  virtual ~SaverHosting() = default;
  // The arguments after the program's name, one string each.
  virtual std::vector<std::string> Arguments() const = 0;
  // The value of an environment variable; nothing when it is not set.
  virtual std::optional<std::string> Environment(std::string_view name) const = 0;
  // The window with this id, or the screen's own root window without one; nothing, with
  // `problem` set, when it cannot be drawn in.
  virtual HostWindow* OpenHostWindow(std::optional<std::uint32_t> id, std::string& problem) = 0;
  // Draws figure after figure, pausing `delay` after each, until the host ends the drawing; why
  // it had to stop otherwise.
  virtual std::optional<std::string> RunHostedFigures(HostedSaver& saver,
                                                      std::chrono::microseconds delay) = 0;
};

// Everything the program takes from the system it runs on.
class Platform : public CursorControl {
 public:
  // True when another instance runs; otherwise this one now holds the claim until it ends.
  virtual bool PreviousInstance() = 0;
  // The command line after the program's name.
  virtual std::string ArgumentText() const = 0;
  virtual SettingsStore& Settings() = 0;
  virtual RandomSource& Random() = 0;

  // Creates the saver's window, not yet shown; nothing when there is no screen to show it on,
  // after telling the user why.
  virtual SaverSurface* CreateSaverSurface() = 0;
  // Delivers timer, key and mouse events to the saver until one of them ends it; the exit status.
  virtual int RunSaverEvents(SaverWindow& window) = 0;
  // Shows the settings dialog and returns when it is closed; the exit status.
  virtual int ShowSettingsDialog(SettingsDialog& dialog) = 0;

  // Tells the user of a problem: why the program stops, or what it could not do.
  virtual void Report(std::string_view message) = 0;

  // Drawing for screen saver hosts, where the system has them.
  virtual SaverHosting* Hosting() { return nullptr; }
};

}  // namespace kiv
