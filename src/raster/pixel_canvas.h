#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "raster/line_body.h"
#include "raster/parallel.h"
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
//
// Clears and lines are kept as they come and drawn by Finish (or once a thousand or so are
// kept), a few rows of the buffer at a time, all of them into those rows before the next: the rows
// being drawn stay in the processor's cache instead of every long line sweeping the whole buffer.
// Every pixel still takes the clears and lines that reach it in the order they came, so the picture
// is the same. With a Parallel, the rows are shared out between its threads.
class PixelCanvas final : public Canvas {
 public:
  // `default_background` stands until SetBackColour chooses another. `parallel`, when given,
  // must outlive the canvas.
  explicit PixelCanvas(Colour default_background, Parallel* parallel = nullptr);

  // Finishes what was drawn so far; the next drawing goes to `target`. The drawing properties
  // stay as they are.
  void Retarget(const PixelBuffer& target);
  // Draws into the buffer what is still kept of what was asked since the last Finish: only
  // then are its pixels complete.
  void Finish();

  void SetRasterOp(RasterOp op) override;
  void SetBackColour(Colour colour) override;
  void SetDrawWidth(std::int16_t pixels) override;
  std::int16_t DrawWidth() const override { return draw_width_; }

  void Clear() override;
  void Line(float x0, float y0, float x1, float y1, Colour colour) override;

 private:
  // A clear or a line, kept until Finish.
  struct Stroke {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t width = 0;
    std::uint32_t pixel = 0;  // the pen, or the background of a clear
    RasterOp op = RasterOp::kCopyPen;
    bool clear = false;
  };
  // The rows a stroke may reach, within the buffer: from `top` up to, not including, `end`.
  struct Reach {
    std::int64_t top = 0;
    std::int64_t end = 0;
  };
  // A line's walk down the rows of one part, from where it reached that part.
  struct LineWalk {
    LineBody body;
    std::int64_t caps[2][2];  // each end disc's rows, from the first up to, not including, the end
    std::int64_t row;         // the next row to draw
    std::int64_t end;         // the row after its last within the buffer
  };
  // What each thread keeps for the rows it draws.
  struct Part {
    RoundCap cap;
    std::vector<LineWalk> walks;
    std::vector<std::int32_t> walk_of_stroke;  // -1 for a line not reached yet
  };

  static void DrawPart(void* canvas, int part);
  // Draws every stroke into the rows from `top` up to, not including, `end`.
  void DrawRows(Part& part, std::int64_t top, std::int64_t end);
  // Starts the walk of the line `stroke` at row `row`.
  LineWalk StartWalk(const Stroke& stroke, RoundCap& cap, std::int64_t row) const;
  // Draws the line's rows from its next one down to, not including, `stop`.
  void WalkLine(LineWalk& walk, const Stroke& stroke, RoundCap& cap, std::int64_t stop) const;
  // Draws the union of a row's spans, each covered pixel once, clipped to the buffer.
  void FillUnion(std::int64_t y, Span a, Span b, Span c, const Stroke& stroke) const;
  void FillRun(std::int64_t y, Span run, const Stroke& stroke) const;
  // Hands `draw` the run's pixels within the buffer: its first one and their count.
  template <typename Draw>
  void DrawRun(std::int64_t y, Span run, Draw draw) const;

  PixelBuffer target_;
  RasterOp op_ = RasterOp::kMergePenNot;
  std::uint32_t background_;
  std::int16_t draw_width_ = 1;
  Parallel* parallel_;
  std::vector<Stroke> strokes_;
  std::vector<Reach> reaches_;
  std::vector<Part> parts_;
  int part_count_ = 1;  // of the drawing being finished
};

}  // namespace kiv::raster
