#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace kiv::wayland {

// Where a seat's keys and pointer go.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void KeyPressed() = 0;
  // A surface of the saver lost the keyboard: a seat's KeyboardTakenAway says, once the events
  // the compositor sent with it have come, whether the saver has lost it for good.
  virtual void KeyboardLeft() = 0;
  // The pointer is at this place on `surface`, in the surface's own coordinates.
  virtual void PointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) = 0;
  virtual bool CursorHidden() const = 0;
};

// One seat's keyboard and pointer, taken as the seat gains them and dropped as it loses them.
// Only what ends the saver is passed on: key presses, pointer places and the loss of the keyboard.
// Buttons, wheels and the keymap mean nothing to it, since any key ends it.
class SeatInput {
 public:
  SeatInput(InputSink& sink, std::uint32_t name, wl_seat* seat);
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;
  ~SeatInput();

  std::uint32_t Name() const { return name_; }
  // `surface` is about to go: the pointer is no longer over it, nor the keyboard on it.
  void Forget(wl_surface* surface);
  // Whether the keyboard, since the last call, left the saver's surfaces for good: it went to no
  // other surface of the saver, or the compositor took a surface's keyboard and gave it straight
  // back, as sway 1.7 does when a locker takes the input. The saver's surfaces ask for the
  // keyboard exclusively, so only a locker or another client's exclusive surface takes it from
  // them, and keys then no longer reach the saver, or are meant for what took them. Moving
  // between the saver's own surfaces, or a surface's output going away, keeps it.
  bool KeyboardTakenAway();

 private:
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  static void PointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial,
                           wl_surface* surface);
  static void PointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x,
                            wl_fixed_t y);
  static void Keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size);
  static void Key(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state);
  static void KeyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface, wl_array* keys);
  static void KeyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                            wl_surface* surface);

  void DropPointer();
  void DropKeyboard();

  InputSink& sink_;
  std::uint32_t name_;
  wl_seat* seat_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_surface* pointer_focus_ = nullptr;
  wl_surface* keyboard_focus_ = nullptr;
  // Until KeyboardTakenAway: the surface that lost the keyboard last, whether the keyboard has
  // gone anywhere since, and whether a surface that lost it was the next to get it.
  wl_surface* keyboard_left_ = nullptr;
  bool keyboard_moved_on_ = false;
  bool keyboard_returned_ = false;
};

}  // namespace kiv::wayland
