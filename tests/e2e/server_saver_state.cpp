// Prints the state of the X server's own screen saver on the default screen: "on" while it
// blanks the screen, "off" while it waits for the next idle period, "disabled" when it has no
// timeout. xset reports the settings, never this state.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "server_saver_state: no X display\n");
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr || !XScreenSaverQueryExtension(display, &event_base, &error_base) ||
      !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
    std::fprintf(stderr, "server_saver_state: the X server has no MIT-SCREEN-SAVER extension\n");
    return 1;
  }
  // ScreenSaverCycle is the server changing its pattern while it blanks.
  const char* state = info->state == ScreenSaverOff        ? "off"
                      : info->state == ScreenSaverDisabled ? "disabled"
                                                           : "on";
  std::printf("%s\n", state);
  XFree(info);
  XCloseDisplay(display);
  return 0;
}
