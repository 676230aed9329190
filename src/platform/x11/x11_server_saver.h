#pragma once

#include <X11/Xlib.h>

namespace kiv::x11 {

// Keeps the X server's own screen saver from blanking the screen over the saver for as long as
// this connection to the display stays open. The server lifts the suspension itself when the
// connection closes, so it ends with the program however the program ends: a key, the mouse, a
// signal, an error, even a kill that no handler sees. The server's timer then starts a whole new
// idle period. A server without the MIT-SCREEN-SAVER extension 1.1 has nothing to suspend.
void SuspendServerSaver(Display* display);

}  // namespace kiv::x11
