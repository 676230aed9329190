/*
 * Suspends the X server's own saver where the extension allows it, and otherwise does nothing.
 */
#include "platform/x11/x11_server_saver.h"

#include <X11/extensions/scrnsaver.h>

namespace kiv::x11 {

void SuspendServerSaver(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // The version is asked for only when the extension exists; 1.0 is turned away, 1.1 and 2.0 pass.
  if (!XScreenSaverQueryExtension(display, &event_base, &error_base) ||
      !XScreenSaverQueryVersion(display, &major, &minor) || major < 1 ||
      (major == 1 && minor < 1)) {
    return;
  }
  XScreenSaverSuspend(display, True);
}

}  // namespace kiv::x11
