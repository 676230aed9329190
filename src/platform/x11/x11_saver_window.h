#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/x11/true_colour.h"
#include "platform/x11/x11_drawing.h"
#include "saver/saver_window.h"

namespace kiv::x11 {

// The saver's full-screen X window: an override-redirect window, so no window manager frames it,
// lists it or stacks anything above it, with the keyboard and pointer grabbed while it runs.
class X11SaverWindow final : public SaverSurface {
 public:
  // Takes over `display`, which must stay open for the window's life.
  explicit X11SaverWindow(Display* display);
  X11SaverWindow(const X11SaverWindow&) = delete;
  X11SaverWindow& operator=(const X11SaverWindow&) = delete;
  ~X11SaverWindow() override;

  // Whether the display can show the saver's colours; false with `problem` set when it cannot.
  bool Usable(const char*& problem) const;

  ScreenMetrics Screen() const override;
  void PlaceTopmost(int left, int top, int width, int height) override;

  void SetRasterOp(RasterOp op) override;
  void SetBackColour(Colour colour) override;
  void SetDrawWidth(std::int16_t pixels) override;
  std::int16_t DrawWidth() const override { return draw_width_; }
  void Clear() override;
  void Line(float x0, float y0, float x1, float y1, Colour colour) override;

  void SetCursorVisible(bool visible);
  // Runs timer ticks, keys and pointer motion through `window` until it ends; the exit status.
  int RunEvents(SaverWindow& window);

 private:
  void GrabInput();

  Display* display_;
  int screen_;
  TrueColour colours_;
  Window window_ = 0;
  GC gc_ = nullptr;
  Cursor blank_cursor_ = 0;
  bool cursor_visible_ = true;
  bool pointer_grabbed_ = false;
  std::int16_t draw_width_ = 1;
  FramePacer pacer_;
};

}  // namespace kiv::x11
