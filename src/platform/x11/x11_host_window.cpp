#include "platform/x11/x11_host_window.h"

#include <cstdio>

#include "platform/x11/x11_errors.h"
#include "settings/quoted.h"

namespace kiv::x11 {
namespace {

std::string WindowName(Window window) {
  char name[32];
  std::snprintf(name, sizeof name, "0x%lx", window);
  return name;
}

// False when the window does not exist (any more); its error is taken, never printed.
bool ReadAttributes(Display* display, Window window, XWindowAttributes& attributes) {
  const bool answered = XGetWindowAttributes(display, window, &attributes) != 0;
  return !TakeXError(display) && answered;
}

}  // namespace

std::unique_ptr<X11HostWindow> X11HostWindow::Open(Display* display, Window window,
                                                   std::string& problem) {
  KeepXErrors();
  // Selected before the size is read, so that no change of size can fall between the two.
  XSelectInput(display, window, StructureNotifyMask);
  XWindowAttributes attributes{};
  if (!ReadAttributes(display, window, attributes)) {
    problem = "the window id " + WindowName(window) + " names no window on the X display " +
              Quoted(DisplayString(display)) + ".";
    return nullptr;
  }
  if (!TrueColour(attributes.visual).Usable()) {
    problem = "the window " + WindowName(window) +
              " has no true-colour visual, which the saver's colours need.";
    return nullptr;
  }
  return std::unique_ptr<X11HostWindow>(new X11HostWindow(display, window, attributes));
}

X11HostWindow::X11HostWindow(Display* display, Window window, const XWindowAttributes& attributes)
    : display_(display),
      window_(window),
      colours_(attributes.visual),
      opaque_((attributes.depth < 32 ? (1UL << attributes.depth) - 1 : 0xFFFFFFFFUL) &
              ~colours_.PlaneMask()),
      width_(attributes.width),
      height_(attributes.height) {
  XGCValues values{};
  values.function = GXorReverse;  // merge pen not, until a mode chooses
  values.line_width = 1;
  values.cap_style = CapRound;
  values.plane_mask = colours_.PlaneMask();
  line_gc_ =
      XCreateGC(display_, window_, GCFunction | GCLineWidth | GCCapStyle | GCPlaneMask, &values);
  // The figures clear by filling, so the host's window keeps its own background attribute.
  values.function = GXcopy;
  values.foreground = colours_.PixelOf(kDefaultBackground) | opaque_;
  clear_gc_ = XCreateGC(display_, window_, GCFunction | GCForeground, &values);
}

X11HostWindow::~X11HostWindow() {
  XFreeGC(display_, line_gc_);
  XFreeGC(display_, clear_gc_);
}

ScreenMetrics X11HostWindow::Size() const {
  return {width_ * kTwipsPerPixel, height_ * kTwipsPerPixel, kTwipsPerPixel, kTwipsPerPixel};
}

void X11HostWindow::SetRasterOp(RasterOp op) {
  XSetFunction(display_, line_gc_, op == RasterOp::kCopyPen ? GXcopy : GXorReverse);
}

void X11HostWindow::SetBackColour(Colour colour) {
  XSetForeground(display_, clear_gc_, colours_.PixelOf(colour) | opaque_);
}

void X11HostWindow::SetDrawWidth(std::int16_t pixels) {
  draw_width_ = pixels;
  XSetLineAttributes(display_, line_gc_, static_cast<unsigned>(std::max<std::int16_t>(pixels, 1)),
                     LineSolid, CapRound, JoinRound);
}

void X11HostWindow::Clear() {
  XFillRectangle(display_, window_, clear_gc_, 0, 0, static_cast<unsigned>(width_),
                 static_cast<unsigned>(height_));
  pacer_.Restart();
}

void X11HostWindow::Line(float x0, float y0, float x1, float y1, Colour colour) {
  XSetForeground(display_, line_gc_, colours_.PixelOf(colour) | opaque_);
  XDrawLine(display_, window_, line_gc_, ToCoordinate(x0), ToCoordinate(y0), ToCoordinate(x1),
            ToCoordinate(y1));
  pacer_.SegmentDrawn(display_);
}

std::optional<std::string> X11HostWindow::RunFigures(HostedSaver& saver,
                                                     std::chrono::microseconds delay) {
  linux_desktop::StopSignals stop;
  const int connection = ConnectionNumber(display_);
  auto next_figure = std::chrono::steady_clock::now();
  for (;;) {
    // Events are taken while waiting, and at least once between two figures.
    do {
      // Events that Xlib has read already leave nothing on the connection to end the wait.
      if (XEventsQueued(display_, QueuedAlready) == 0) {
        stop.Wait(connection, next_figure - std::chrono::steady_clock::now());
      }
      if (stop.Requested()) return std::nullopt;
      if (const auto end = TakeEvents(saver)) return end->problem;
    } while (std::chrono::steady_clock::now() < next_figure);

    saver.DrawNextFigure();
    if (const auto end = TakeErrors()) return end->problem;
    next_figure = std::chrono::steady_clock::now() + delay;
  }
}

std::optional<X11HostWindow::End> X11HostWindow::TakeEvents(HostedSaver& saver) {
  int width = width_;
  int height = height_;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) return End{};
    if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
      width = event.xconfigure.width;
      height = event.xconfigure.height;
    }
  }
  if (width == width_ && height == height_) return std::nullopt;
  width_ = width;
  height_ = height;
  if (auto problem = saver.Fit(Size())) return End{std::move(problem)};
  return std::nullopt;
}

std::optional<X11HostWindow::End> X11HostWindow::TakeErrors() {
  // Waiting for the server's answer keeps the drawing from running a figure ahead of the screen.
  const auto error = TakeXError(display_);
  if (!error) return std::nullopt;
  // Requests that reach a window its host has just destroyed fail; that is the host's way to end.
  if (XWindowAttributes attributes; !ReadAttributes(display_, window_, attributes)) return End{};
  char text[256];
  XGetErrorText(display_, error->error_code, text, sizeof text);
  return End{"the X server refused to draw: " + std::string(text) + " (request " +
             std::to_string(error->request_code) + ")."};
}

}  // namespace kiv::x11
