#pragma once

#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/random_source.h"
#include "platform/screen_metrics.h"
#include "platform/settings_store.h"

namespace kiv {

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
};

}  // namespace kiv
