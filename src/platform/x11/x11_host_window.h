#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/stop_signals.h"
#include "platform/platform.h"
#include "platform/x11/true_colour.h"
#include "platform/x11/x11_drawing.h"
#include "saver/hosted_saver.h"

namespace kiv::x11 {

// A window of a screen saver host (XScreenSaver, xsecurelock, a settings preview) or the root
// window, drawn into as it is: its size, visual and background attribute stay the host's, and
// nothing of its input is taken.
class X11HostWindow final : public HostWindow {
 public:
  // The window on `display`, which must stay open while it is used; nothing, with `problem`
  // set, when it does not exist or its colours are not true colour.
  static std::unique_ptr<X11HostWindow> Open(Display* display, Window window, std::string& problem);
  X11HostWindow(const X11HostWindow&) = delete;
  X11HostWindow& operator=(const X11HostWindow&) = delete;
  ~X11HostWindow() override;

  ScreenMetrics Size() const override;

  void SetRasterOp(RasterOp op) override;
  void SetBackColour(Colour colour) override;
  void SetDrawWidth(std::int16_t pixels) override;
  std::int16_t DrawWidth() const override { return draw_width_; }
  void Clear() override;
  void Line(float x0, float y0, float x1, float y1, Colour colour) override;

  // Draws figure after figure, with `delay` after each, until a stop signal, the window's end
  // or the connection's; why it had to stop otherwise.
  std::optional<std::string> RunFigures(HostedSaver& saver, std::chrono::microseconds delay);

 private:
  struct End {
    std::optional<std::string> problem;
  };

  X11HostWindow(Display* display, Window window, const XWindowAttributes& attributes);
  // Takes the queued events: the window's end, or a new size for the figures.
  std::optional<End> TakeEvents(HostedSaver& saver);
  // After a figure: whether the server refused any of it, and why.
  std::optional<End> TakeErrors();

  Display* display_;
  Window window_;
  TrueColour colours_;
  // Bits of the window's depth beyond red, green and blue: alpha, set to opaque.
  unsigned long opaque_;
  int width_;
  int height_;
  GC line_gc_ = nullptr;
  GC clear_gc_ = nullptr;
  std::int16_t draw_width_ = 1;
  FramePacer pacer_;
};

}  // namespace kiv::x11
