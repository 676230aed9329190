#pragma once

#include <X11/Xlib.h>

#include <string>

namespace kiv::x11 {

// The connection to the display that DISPLAY names, which ends the program with one line when
// it is lost; nothing, with `problem` saying why in the user's terms, when there is none.
Display* OpenDisplay(std::string& problem);

}  // namespace kiv::x11
