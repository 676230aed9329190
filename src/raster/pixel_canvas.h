#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "raster/round_cap.h"
#include "raster/span.h"

namespace kiv::raster {

// Pixels in memory as 32-bit XRGB words: blue in the low byte, then green, then red; the top
// byte is left 0. Rows follow each other `stride` pixels apart.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The saver's canvas drawn by the program itself into a pixel buffer, exactly as the X server
// draws the X11 saver's wide lines with round caps, in both raster operations: the same pixels
// for every line within X's 16-bit coordinates, the saver's figures among them. Beyond them the
// X server goes wrong and this canvas does not follow it: it keeps the start of each row's span
// in 16 bits, so the parts of a wide line that reach past -32768 or 32767 wrap round to the
// other side (and vanish), and with pens of tens of thousands of pixels on lines as long its
// edge set-up overflows 32-bit integers; here such a line covers what its shape covers.
class PixelCanvas final : public Canvas {
 public:
  // `default_background` stands until SetBackColour chooses another.
  explicit PixelCanvas(Colour default_background);

  // Where the next drawing goes; the drawing properties stay as they are.
  void Retarget(const PixelBuffer& target);

  void SetRasterOp(RasterOp op) override;
  void SetBackColour(Colour colour) override;
  void SetDrawWidth(std::int16_t pixels) override;
  std::int16_t DrawWidth() const override { return draw_width_; }

  void Clear() override;
  void Line(float x0, float y0, float x1, float y1, Colour colour) override;

 private:
  // Draws the union of a row's spans, each covered pixel once, clipped to the buffer.
  void FillUnion(std::int64_t y, Span a, Span b, Span c, std::uint32_t pen);
  void FillRun(std::int64_t y, Span run, std::uint32_t pen);
  // Hands `draw` the run's pixels within the buffer: its first one and their count.
  template <typename Draw>
  void DrawRun(std::int64_t y, Span run, Draw draw);

  PixelBuffer target_;
  RasterOp op_ = RasterOp::kMergePenNot;
  std::uint32_t background_;
  std::int16_t draw_width_ = 1;
  RoundCap cap_;
};

}  // namespace kiv::raster
