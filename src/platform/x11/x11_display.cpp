/*
 * Opens the X display and sets the handler for a lost connection only once that has worked. On
 * failure `problem` tells an unset or empty DISPLAY from a named display that cannot be opened.
 */
#include "platform/x11/x11_display.h"

#include <cstdlib>

#include "platform/x11/x11_errors.h"
#include "settings/quoted.h"

namespace kiv::x11 {

Display* OpenDisplay(std::string& problem) {
  Display* const display = XOpenDisplay(nullptr);
  if (display != nullptr) {
    EndWithOneLineWhenDisconnected();
    return display;
  }
  const char* name = std::getenv("DISPLAY");
  problem = name == nullptr || *name == '\0'
                ? std::string("no X display to draw on: DISPLAY is not set.")
                : "cannot open the X display " + Quoted(name) + ".";
  return nullptr;
}

}  // namespace kiv::x11
