#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace kiv::x11 {

// Keeps X protocol errors for TakeXError from now on, instead of Xlib's default of printing
// them and ending the program: a host may destroy its window at any moment, and the requests
// still on their way to it then fail.
void KeepXErrors();

// The first error kept since the last call, once the server has answered every request so far.
std::optional<XErrorEvent> TakeXError(Display* display);

// Ends the program with status 1 and one line naming the display when the connection to it is
// lost, whichever display it was: the X server has ended, and Xlib's own message would not say
// which program it stopped. It replaces whatever handled that before, GTK's too.
void EndWithOneLineWhenDisconnected();

// Ends the program with status 0 and no message when the connection to the display is lost:
// a host that ends its session takes the display with it.
void EndQuietlyWhenDisconnected(Display* display);

}  // namespace kiv::x11
