/*
 * Builds the X11 platform, whose Main result becomes the exit status.
 */
#include "platform/x11/x11_platform.h"
#include "startup/main.h"

int main(int argc, char** argv) {
  kiv::x11::X11Platform platform(argc, argv);
  return kiv::Main(platform);
}
