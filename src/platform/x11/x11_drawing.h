#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/colour.h"
#include "platform/linux/desktop_defaults.h"

// What the saver's X windows, its own and a host's, share in how they draw.

namespace kiv::x11 {

using linux_desktop::kDefaultBackground;
using linux_desktop::kTwipsPerPixel;

// X coordinates are 16-bit; points far outside the window are pulled to that range.
inline short ToCoordinate(float value) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  return static_cast<short>(std::clamp(rounded, -32768.0, 32767.0));
}

// Sends a figure's drawing to the server at least once a display frame while it is drawn.
class FramePacer {
 public:
  // A figure starts: the clear has just been sent.
  void Restart() { last_flush_ = std::chrono::steady_clock::now(); }

  void SegmentDrawn(Display* display) {
    // A segment is far cheaper than a frame: the clock is read only every few of them.
    if (++segments_since_clock_ < kSegmentsPerClockCheck) return;
    segments_since_clock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_flush_ < kFlushInterval) return;
    XFlush(display);
    last_flush_ = now;
  }

 private:
  static constexpr std::chrono::milliseconds kFlushInterval{8};
  static constexpr unsigned kSegmentsPerClockCheck = 32;

  unsigned segments_since_clock_ = 0;
  std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace kiv::x11
