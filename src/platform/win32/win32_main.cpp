/*
 * Starts the program on Windows by handing a Win32Platform to kiv::Main.
 */
#include <windows.h>

#include "platform/win32/win32_platform.h"
#include "startup/main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  kiv::win32::Win32Platform platform(instance);
  return kiv::Main(platform);
}
