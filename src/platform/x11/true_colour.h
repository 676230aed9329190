#pragma once

#include <X11/Xlib.h>

#include "platform/colour.h"

namespace kiv::x11 {

// Turns the program's colours into pixel values of a true-colour visual, whatever the width and
// place of its red, green and blue bits.
class TrueColour {
 public:
  explicit TrueColour(const Visual* visual)
      : usable_(visual->c_class == TrueColor),
        red_(ChannelOf(visual->red_mask)),
        green_(ChannelOf(visual->green_mask)),
        blue_(ChannelOf(visual->blue_mask)),
        planes_(visual->red_mask | visual->green_mask | visual->blue_mask) {}

  bool Usable() const { return usable_ && red_.bits > 0 && green_.bits > 0 && blue_.bits > 0; }

  unsigned long PixelOf(Colour colour) const {
    return Scale(RedOf(colour), red_) | Scale(GreenOf(colour), green_) |
           Scale(BlueOf(colour), blue_);
  }

  // The bits that hold colour: raster operations leave any others alone.
  unsigned long PlaneMask() const { return planes_; }

 private:
  struct Channel {
    int shift = 0;
    int bits = 0;
  };

  static Channel ChannelOf(unsigned long mask) {
    Channel c;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++c.shift;
    }
    while ((mask & 1) != 0) {
      mask >>= 1;
      ++c.bits;
    }
    return c;
  }

  static unsigned long Scale(std::int32_t component, Channel c) {
    const unsigned long top = (1UL << c.bits) - 1;
    return ((static_cast<unsigned long>(component) * top + 127) / 255) << c.shift;
  }

  bool usable_;
  Channel red_;
  Channel green_;
  Channel blue_;
  unsigned long planes_;
};

}  // namespace kiv::x11
