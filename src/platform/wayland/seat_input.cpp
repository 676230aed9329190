#include "platform/wayland/seat_input.h"

#include <unistd.h>

#include "platform/wayland/release_proxy.h"

namespace kiv::wayland {
namespace {

// Events the saver takes no notice of; the compositor sends them all the same.
constexpr auto kIgnore = [](auto...) {};

// The seat and its devices gained release requests in version 3.
constexpr std::uint32_t kReleaseVersion = 3;

}  // namespace

SeatInput::SeatInput(InputSink& sink, std::uint32_t name, wl_seat* seat)
    : sink_(sink), name_(name), seat_(seat) {
  static const wl_seat_listener listener{.capabilities = &SeatInput::Capabilities, .name = kIgnore};
  wl_seat_add_listener(seat_, &listener, this);
}

SeatInput::~SeatInput() {
  DropPointer();
  DropKeyboard();
  ReleaseProxy(seat_, kReleaseVersion, &wl_seat_release);
}

void SeatInput::Forget(wl_surface* surface) {
  if (pointer_focus_ == surface) pointer_focus_ = nullptr;
  if (keyboard_focus_ == surface) keyboard_focus_ = nullptr;
  // Its output's end explains its loss of the keyboard.
  if (keyboard_left_ == surface) keyboard_left_ = nullptr;
}

bool SeatInput::KeyboardTakenAway() {
  const bool taken =
      keyboard_returned_ || (keyboard_left_ != nullptr && keyboard_focus_ == nullptr);
  keyboard_left_ = nullptr;
  keyboard_moved_on_ = false;
  keyboard_returned_ = false;
  return taken;
}

void SeatInput::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<SeatInput*>(data);
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (pointer && self->pointer_ == nullptr) {
    // The events of the seat's version up to axis_value120; the members that newer libwayland
    // releases add (Debian 13's axis_relative_direction) stay empty, as their events come only
    // to a seat of a later version than the one bound.
    static const wl_pointer_listener listener = [] {
      wl_pointer_listener events{};
      events.enter = &SeatInput::PointerEnter;
      events.leave = &SeatInput::PointerLeave;
      events.motion = &SeatInput::PointerMotion;
      events.button = kIgnore;
      events.axis = kIgnore;
      events.frame = kIgnore;
      events.axis_source = kIgnore;
      events.axis_stop = kIgnore;
      events.axis_discrete = kIgnore;
      events.axis_value120 = kIgnore;
      return events;
    }();
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &listener, self);
  } else if (!pointer) {
    self->DropPointer();
  }

  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  if (keyboard && self->keyboard_ == nullptr) {
    // Keys already held when a surface gets the keyboard come with its enter event, and are
    // not taken for presses: only presses end the saver.
    static const wl_keyboard_listener listener{.keymap = &SeatInput::Keymap,
                                               .enter = &SeatInput::KeyboardEnter,
                                               .leave = &SeatInput::KeyboardLeave,
                                               .key = &SeatInput::Key,
                                               .modifiers = kIgnore,
                                               .repeat_info = kIgnore};
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &listener, self);
  } else if (!keyboard) {
    self->DropKeyboard();
  }
}

void SeatInput::PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                             wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<SeatInput*>(data);
  self->pointer_focus_ = surface;
  if (self->sink_.CursorHidden()) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  // A surface that appears under the pointer gets an enter at the pointer's place: that is the
  // first position the saver sees, or the one it already has when the pointer did not move.
  if (surface != nullptr) self->sink_.PointerAt(surface, x, y);
}

void SeatInput::PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  static_cast<SeatInput*>(data)->pointer_focus_ = nullptr;
}

void SeatInput::PointerMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* self = static_cast<SeatInput*>(data);
  if (self->pointer_focus_ != nullptr) self->sink_.PointerAt(self->pointer_focus_, x, y);
}

void SeatInput::Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) {
  close(fd);
}

void SeatInput::Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                    std::uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<SeatInput*>(data)->sink_.KeyPressed();
}

void SeatInput::KeyboardEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface,
                              wl_array*) {
  auto* self = static_cast<SeatInput*>(data);
  if (!self->keyboard_moved_on_ && surface != nullptr && surface == self->keyboard_left_) {
    self->keyboard_returned_ = true;
  }
  self->keyboard_moved_on_ = true;
  self->keyboard_focus_ = surface;
}

void SeatInput::KeyboardLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<SeatInput*>(data);
  // A surface the saver has let go already (an output gone) is no loss.
  if (surface == nullptr || surface != self->keyboard_focus_) return;
  self->keyboard_focus_ = nullptr;
  self->keyboard_left_ = surface;
  self->keyboard_moved_on_ = false;
  self->sink_.KeyboardLeft();
}

void SeatInput::DropPointer() {
  if (pointer_ == nullptr) return;
  ReleaseProxy(pointer_, kReleaseVersion, &wl_pointer_release);
  pointer_ = nullptr;
  pointer_focus_ = nullptr;
}

void SeatInput::DropKeyboard() {
  if (keyboard_ == nullptr) return;
  ReleaseProxy(keyboard_, kReleaseVersion, &wl_keyboard_release);
  keyboard_ = nullptr;
  keyboard_focus_ = nullptr;
  keyboard_left_ = nullptr;
  keyboard_returned_ = false;
}

}  // namespace kiv::wayland
