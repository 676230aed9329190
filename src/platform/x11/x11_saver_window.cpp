#include "platform/x11/x11_saver_window.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_server_saver.h"

namespace kiv::x11 {
namespace {

// The design size of the window, before it is placed over the screen.
constexpr unsigned kDesignSize = 1;

}  // namespace

X11SaverWindow::X11SaverWindow(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      colours_(DefaultVisual(display, screen_)) {
  const Window root = RootWindow(display_, screen_);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = colours_.PixelOf(kDefaultBackground);
  attributes.event_mask = KeyPressMask | PointerMotionMask | VisibilityChangeMask;
  window_ =
      XCreateWindow(display_, root, 0, 0, kDesignSize, kDesignSize, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XStoreName(display_, window_, "kiv");
  XClassHint class_hint{const_cast<char*>("kivsaver"), const_cast<char*>("kivsaver")};
  XSetClassHint(display_, window_, &class_hint);

  static char empty_bits[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(display_, window_, empty_bits, 1, 1);
  XColor black{};
  blank_cursor_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display_, empty);

  XGCValues values{};
  values.function = GXorReverse;  // merge pen not, until a mode chooses
  values.line_width = 1;
  values.cap_style = CapRound;
  values.plane_mask = colours_.PlaneMask();
  gc_ = XCreateGC(display_, window_, GCFunction | GCLineWidth | GCCapStyle | GCPlaneMask, &values);
}

X11SaverWindow::~X11SaverWindow() {
  XFreeGC(display_, gc_);
  XFreeCursor(display_, blank_cursor_);
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

bool X11SaverWindow::Usable(const char*& problem) const {
  if (colours_.Usable()) return true;
  problem = "the X display has no true-colour visual, which the saver's colours need.";
  return false;
}

ScreenMetrics X11SaverWindow::Screen() const {
  return {DisplayWidth(display_, screen_) * kTwipsPerPixel,
          DisplayHeight(display_, screen_) * kTwipsPerPixel, kTwipsPerPixel, kTwipsPerPixel};
}

void X11SaverWindow::PlaceTopmost(int left, int top, int width, int height) {
  XMoveResizeWindow(display_, window_, left, top, static_cast<unsigned>(std::max(width, 1)),
                    static_cast<unsigned>(std::max(height, 1)));
  SuspendServerSaver(display_);
  XMapRaised(display_, window_);
  XSync(display_, False);
  GrabInput();
}

void X11SaverWindow::GrabInput() {
  // Another client may hold a grab for a moment (a menu closing, a key still held): try for a
  // while, then run without; keys then reach the window while it has the focus.
  bool keyboard = false;
  for (int attempt = 0; attempt < 50 && !(keyboard && pointer_grabbed_); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keyboard = keyboard || XGrabKeyboard(display_, window_, True, GrabModeAsync, GrabModeAsync,
                                         CurrentTime) == GrabSuccess;
    pointer_grabbed_ =
        pointer_grabbed_ ||
        XGrabPointer(display_, window_, True, PointerMotionMask, GrabModeAsync, GrabModeAsync, None,
                     cursor_visible_ ? None : blank_cursor_, CurrentTime) == GrabSuccess;
  }
  if (!keyboard) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
}

void X11SaverWindow::SetCursorVisible(bool visible) {
  cursor_visible_ = visible;
  if (visible) {
    XUndefineCursor(display_, window_);
  } else {
    XDefineCursor(display_, window_, blank_cursor_);
  }
  if (pointer_grabbed_) {
    XChangeActivePointerGrab(display_, PointerMotionMask, visible ? None : blank_cursor_,
                             CurrentTime);
  }
  XFlush(display_);
}

void X11SaverWindow::SetRasterOp(RasterOp op) {
  XSetFunction(display_, gc_, op == RasterOp::kCopyPen ? GXcopy : GXorReverse);
}

void X11SaverWindow::SetBackColour(Colour colour) {
  XSetWindowBackground(display_, window_, colours_.PixelOf(colour));
}

void X11SaverWindow::SetDrawWidth(std::int16_t pixels) {
  draw_width_ = pixels;
  XSetLineAttributes(display_, gc_, static_cast<unsigned>(std::max<std::int16_t>(pixels, 1)),
                     LineSolid, CapRound, JoinRound);
}

void X11SaverWindow::Clear() {
  XClearWindow(display_, window_);
  pacer_.Restart();
}

void X11SaverWindow::Line(float x0, float y0, float x1, float y1, Colour colour) {
  XSetForeground(display_, gc_, colours_.PixelOf(colour));
  XDrawLine(display_, window_, gc_, ToCoordinate(x0), ToCoordinate(y0), ToCoordinate(x1),
            ToCoordinate(y1));
  pacer_.SegmentDrawn(display_);
}

int X11SaverWindow::RunEvents(SaverWindow& window) {
  const int connection = ConnectionNumber(display_);
  auto next_tick = std::chrono::steady_clock::now();
  bool covered = false;

  // X reports no motion when a window appears under the pointer; the saver still takes the
  // pointer's place then as the first position seen, so any later move in both axes ends it.
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned buttons = 0;
  if (XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &x, &y, &buttons) &&
      window.MouseMove(static_cast<float>(x), static_cast<float>(y)) == SaverEnd::kYes) {
    return 0;
  }

  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress && window.KeyDown() == SaverEnd::kYes) return 0;
      // Another window came up over the saver: raise it again before the next figure, and no
      // more often, so that another window that does the same cannot start a raising race.
      if (event.type == VisibilityNotify) {
        covered = event.xvisibility.state != VisibilityUnobscured;
      }
      if (event.type == MotionNotify &&
          window.MouseMove(static_cast<float>(event.xmotion.x),
                           static_cast<float>(event.xmotion.y)) == SaverEnd::kYes) {
        return 0;
      }
    }

    const TimerControl& timer = window.Timer1();
    const auto now = std::chrono::steady_clock::now();
    if (timer.Enabled && now >= next_tick) {
      // The timer runs on while a figure is drawn: a figure longer than the interval is followed
      // by the next one as soon as waiting events are handled.
      next_tick = now + std::chrono::milliseconds(timer.Interval);
      if (covered) {
        XRaiseWindow(display_, window_);
        covered = false;
      }
      window.Timer1Timer();
      // Wait for the server to finish the figure, so the saver never runs a figure ahead of the
      // screen and a key pressed during a figure is seen as soon as it is done.
      XSync(display_, False);
      continue;
    }
    int wait_ms = -1;
    if (timer.Enabled) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_tick - now).count();
      wait_ms = static_cast<int>(std::max<long long>(left, 0));
    }
    pollfd readable{connection, POLLIN, 0};
    poll(&readable, 1, wait_ms);
  }
}

}  // namespace kiv::x11
