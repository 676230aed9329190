/*
 * Builds the Linux platform and runs the shared start-up on it.
 */
#include "platform/linux/linux_platform.h"
#include "startup/main.h"

int main(int argc, char** argv) {
  kiv::linux_desktop::LinuxPlatform platform(argc, argv);
  return kiv::Main(platform);
}
