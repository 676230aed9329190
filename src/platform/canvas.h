#pragma once

#include <cstdint>

#include "platform/colour.h"

namespace kiv {

// How a segment's pixels combine with what is already on the window.
enum class RasterOp : std::int16_t {
  kCopyPen = 13,      // the pen colour
  kMergePenNot = 14,  // pen OR NOT destination
};

// The saver window's drawing surface and the drawing properties it keeps between calls.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetRasterOp(RasterOp op) = 0;
  // Without a call, the window keeps the platform's default window background.
  virtual void SetBackColour(Colour colour) = 0;
  // Pen width in pixels; the window holds it as given, so DrawWidth reads it back unchanged.
  virtual void SetDrawWidth(std::int16_t pixels) = 0;
  virtual std::int16_t DrawWidth() const = 0;

  // Fills the window with its background colour.
  virtual void Clear() = 0;
  // One segment in window pixels, drawn with the pen width and raster operation.
  virtual void Line(float x0, float y0, float x1, float y1, Colour colour) = 0;
};

}  // namespace kiv
