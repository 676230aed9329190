// A pointer device for the Wayland tests: a headless compositor has none, and a virtual pointer
// exists only while its client runs, so this program stays up and takes one command a line on
// standard input:
//   abs X Y WIDTH HEIGHT   moves the pointer to X,Y of the output layout, WIDTH x HEIGHT pixels
//   rel DX DY              moves it by DX,DY pixels
//   click                  presses and releases the left button
// It prints "ready" once the device exists, and "ok" after each command once the compositor has
// handled it, so that a test can wait for that line instead of sleeping.
// With --has-keyboard it makes no device and only says, by its status, whether the seat has a
// keyboard now: 0 if it has, 1 if not, for compositors that answer no questions about their inputs.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
  wl_seat* seat = nullptr;
  std::uint32_t capabilities = 0;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void on_capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  static_cast<Globals*>(data)->capabilities = capabilities;
}

void on_name(void*, wl_seat*, const char*) {}

const wl_seat_listener seat_listener = {on_capabilities, on_name};

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t /*version*/) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 2));
    wl_seat_add_listener(globals.seat, &seat_listener, &globals);
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

// Event times in milliseconds, as an input device stamps them.
std::uint32_t now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Sends one command's requests; false when the line is no command.
bool send_command(zwlr_virtual_pointer_v1* pointer, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "abs") {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    if (!(words >> x >> y >> width >> height) || x >= width || y >= height) return false;
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
  } else if (command == "rel") {
    double dx = 0, dy = 0;
    if (!(words >> dx >> dy)) return false;
    zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(dx),
                                   wl_fixed_from_double(dy));
  } else if (command == "click") {
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  } else {
    return false;
  }
  std::string rest;
  if (words >> rest) return false;
  zwlr_virtual_pointer_v1_frame(pointer);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool keyboard_question = argc == 2 && std::strcmp(argv[1], "--has-keyboard") == 0;
  if (argc > 1 && !keyboard_question) {
    std::fprintf(stderr, "usage: virtual_pointer [--has-keyboard]\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "virtual_pointer: cannot connect to the Wayland compositor\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &globals);
  wl_display_roundtrip(display);
  if (keyboard_question) {
    // The seat's capabilities come in answer to its binding.
    wl_display_roundtrip(display);
    return (globals.capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 ? 0 : 1;
  }
  if (globals.seat == nullptr || globals.manager == nullptr) {
    std::fprintf(stderr, "virtual_pointer: the compositor offers no seat or no virtual pointer\n");
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  if (wl_display_roundtrip(display) < 0) return 1;
  std::cout << "ready" << std::endl;

  std::string line;
  while (std::getline(std::cin, line)) {
    if (!send_command(pointer, line)) {
      std::fprintf(stderr, "virtual_pointer: not a command: %s\n", line.c_str());
      return 2;
    }
    // The compositor answers the round trip only after it has handled every earlier request.
    if (wl_display_roundtrip(display) < 0) {
      std::fprintf(stderr, "virtual_pointer: the compositor went away\n");
      return 1;
    }
    std::cout << "ok" << std::endl;
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_disconnect(display);
  return 0;
}
