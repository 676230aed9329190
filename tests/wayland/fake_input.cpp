// Keys and pointer moves for the Wayland tests on KWin, which offers no virtual keyboard or
// pointer of wlroots' kind but its own fake input, to any client when it runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Like virtual_pointer it stays up and takes one command a
// line on standard input:
//   abs X Y     moves the pointer to X,Y of the output layout, in logical pixels
//   rel DX DY   moves it by DX,DY pixels
//   click       presses and releases the left button
//   key CODE    presses and releases the key of this Linux input event code (30 is A)
// It prints "ready" once it is connected, and "ok" after each command once the compositor has
// handled it, so that a test can wait for that line instead of sleeping.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

// The requests used here: keyboard_key came in version 4.
constexpr std::uint32_t kVersion = 4;

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  auto*& fake_input = *static_cast<org_kde_kwin_fake_input**>(data);
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kVersion) {
    fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kVersion));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// Sends one command's requests; false when the line is no command.
bool send_command(org_kde_kwin_fake_input* input, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "abs" || command == "rel") {
    double x = 0, y = 0;
    if (!(words >> x >> y)) return false;
    if (command == "abs") {
      org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                      wl_fixed_from_double(y));
    } else {
      org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_double(x),
                                             wl_fixed_from_double(y));
    }
  } else if (command == "click") {
    org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (command == "key") {
    std::uint32_t code = 0;
    if (!(words >> code)) return false;
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
  } else {
    return false;
  }
  std::string rest;
  return !(words >> rest);
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "fake_input: cannot connect to the Wayland compositor\n");
    return 1;
  }
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &input);
  wl_display_roundtrip(display);
  if (input == nullptr) {
    std::fprintf(stderr, "fake_input: the compositor offers no fake input of version %u\n",
                 kVersion);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "kivsaver tests", "stands in for a user");
  if (wl_display_roundtrip(display) < 0) return 1;
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (!send_command(input, line)) {
      std::fprintf(stderr, "fake_input: not a command: %s\n", line.c_str());
      return 2;
    }
    // The compositor answers the round trip only after it has handled every earlier request.
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "fake_input: the compositor went away\n");
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
