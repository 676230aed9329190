#include "raster/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "raster/line_body.h"

namespace kiv::raster {
namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

std::uint32_t PixelOf(Colour colour) {
  return static_cast<std::uint32_t>(RedOf(colour) << 16 | GreenOf(colour) << 8 | BlueOf(colour));
}

// The X11 saver sends 16-bit coordinates, the nearest whole pixel (half to even) with points
// far outside the window pulled to that range; drawing from the same integers draws the same
// pixels. A coordinate that is not a number is taken as 0 rather than converted undefined.
int ToCoordinate(float value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(static_cast<double>(value));
  return static_cast<int>(std::clamp(rounded, -32768.0, 32767.0));
}

Span Shifted(Span span, std::int64_t by) { return {span.left + by, span.right + by}; }

// Sets `count` pixels to `value`. The C library's wmemset stores 32-bit words with the widest
// stores the processor has, chosen when the program starts, and fills long runs much faster
// than a loop can at the baseline instruction set; on short ones its call costs more.
void FillPixels(std::uint32_t* pixels, std::int64_t count, std::uint32_t value) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "pixels are filled as wide characters");
  constexpr std::int64_t kLongRun = 32;
  if (count >= kLongRun) {
    std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value),
                 static_cast<std::size_t>(count));
  } else {
    std::fill(pixels, pixels + count, value);
  }
}

// Draws a run of pixels with the pen, by raster operation: a type each, so that a loop over the
// rows can be made for one of them.
struct CopyPen {
  std::uint32_t pen;
  void operator()(std::uint32_t* pixels, std::int64_t count) const {
    FillPixels(pixels, count, pen);
  }
};

struct MergePenNot {
  std::uint32_t pen;
  void operator()(std::uint32_t* pixels, std::int64_t count) const {
    for (std::uint32_t* const stop = pixels + count; pixels != stop; ++pixels) {
      *pixels = (pen | ~*pixels) & kColourBits;
    }
  }
};

}  // namespace

template <typename Draw>
void PixelCanvas::DrawRun(std::int64_t y, Span run, Draw draw) {
  const std::int64_t left = std::max<std::int64_t>(run.left, 0);
  const std::int64_t right = std::min<std::int64_t>(run.right, target_.width - 1);
  if (right >= left) draw(target_.pixels + y * target_.stride + left, right - left + 1);
}

PixelCanvas::PixelCanvas(Colour default_background) : background_(PixelOf(default_background)) {}

void PixelCanvas::Retarget(const PixelBuffer& target) { target_ = target; }

void PixelCanvas::SetRasterOp(RasterOp op) { op_ = op; }

void PixelCanvas::SetBackColour(Colour colour) { background_ = PixelOf(colour); }

void PixelCanvas::SetDrawWidth(std::int16_t pixels) { draw_width_ = pixels; }

void PixelCanvas::Clear() {
  for (int y = 0; y < target_.height; ++y) {
    std::uint32_t* row = target_.pixels + static_cast<std::ptrdiff_t>(y) * target_.stride;
    FillPixels(row, target_.width, background_);
  }
}

void PixelCanvas::Line(float x0, float y0, float x1, float y1, Colour colour) {
  const int ix0 = ToCoordinate(x0);
  const int iy0 = ToCoordinate(y0);
  const int ix1 = ToCoordinate(x1);
  const int iy1 = ToCoordinate(y1);
  // The X11 saver asks for at least one pixel: a zero width would mean a thin line there.
  const int width = std::max<int>(draw_width_, 1);
  // Nothing to do when even the square around the pen's whole reach misses the buffer.
  if (std::max(ix0, ix1) + width < 0 || std::min(ix0, ix1) - width >= target_.width ||
      std::max(iy0, iy1) + width < 0 || std::min(iy0, iy1) - width >= target_.height) {
    return;
  }
  cap_.SetWidth(width);
  LineBody body(ix0, iy0, ix1, iy1, width);
  const std::int64_t caps[2][2] = {{iy0 + cap_.Top(), iy0 + cap_.Bottom() + 1},
                                   {iy1 + cap_.Top(), iy1 + cap_.Bottom() + 1}};
  const std::int64_t top =
      std::max<std::int64_t>({0, std::min({body.Top(), caps[0][0], caps[1][0]})});
  const std::int64_t bottom =
      std::min<std::int64_t>({target_.height, std::max({body.End(), caps[0][1], caps[1][1]})});
  if (top > body.Top() && top < body.End()) body.Seek(top);

  const std::uint32_t pen = PixelOf(colour);
  const auto in_body = [&](std::int64_t y) { return y >= body.Top() && y < body.End(); };
  // The disc about (x, cy) on row y.
  const auto cap_span = [&](std::int64_t y, int x, int cy) {
    if (y - cy < cap_.Top() || y - cy > cap_.Bottom()) return Span{};
    return Shifted(cap_.Row(static_cast<int>(y - cy)), x);
  };
  for (std::int64_t y = top; y < bottom;) {
    if ((y >= caps[0][0] && y < caps[0][1]) || (y >= caps[1][0] && y < caps[1][1])) {
      // Near an end, the disc may reach beyond the body on either side, or stand apart from it.
      const Span body_span = in_body(y) ? body.NextRow() : Span{};
      FillUnion(y, body_span, cap_span(y, ix0, iy0), cap_span(y, ix1, iy1), pen);
      ++y;
      continue;
    }
    // Away from the ends, only the body: walked up to where the next disc starts, if it has
    // started; rows with neither are passed over.
    std::int64_t next = bottom;
    for (const std::int64_t start : {caps[0][0], caps[1][0], body.Top()}) {
      if (start > y) next = std::min(next, start);
    }
    if (in_body(y)) {
      const std::int64_t stop = std::min(next, body.End());
      const auto walk = [&](auto draw) {
        body.Walk(stop, [&](std::int64_t row, std::int64_t left, std::int64_t right) {
          DrawRun(row, {left, right}, draw);
        });
      };
      if (op_ == RasterOp::kCopyPen) {
        walk(CopyPen{pen});
      } else {
        walk(MergePenNot{pen});
      }
    }
    y = next;
  }
}

void PixelCanvas::FillUnion(std::int64_t y, Span a, Span b, Span c, std::uint32_t pen) {
  // Each pixel once, whatever overlaps: a merge drawn twice would undo itself. The spans in
  // order of their left ends, then drawn as the runs they join into.
  if (b.left < a.left) std::swap(a, b);
  if (c.left < b.left) std::swap(b, c);
  if (b.left < a.left) std::swap(a, b);
  Span run;
  for (const Span& span : {a, b, c}) {
    if (span.Empty()) continue;
    if (!run.Empty() && span.left <= run.right + 1) {
      run.right = std::max(run.right, span.right);
      continue;
    }
    FillRun(y, run, pen);
    run = span;
  }
  FillRun(y, run, pen);
}

void PixelCanvas::FillRun(std::int64_t y, Span run, std::uint32_t pen) {
  if (op_ == RasterOp::kCopyPen) {
    DrawRun(y, run, CopyPen{pen});
  } else {
    DrawRun(y, run, MergePenNot{pen});
  }
}

}  // namespace kiv::raster
