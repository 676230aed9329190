#include "raster/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace kiv::raster {
namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

// The rows drawn together: as many as fill this many bytes, which stay in the processor's
// second-level cache while every stroke is drawn into them. Each band walks again every line
// that reaches it, so smaller bands cost more walking: of 128 KiB to 4 MiB, 1 MiB drew a
// 3840x2160 figure fastest, and a 1920x1080 one no slower.
constexpr std::int64_t kBandBytes = 1024 * 1024;
// Fewer rows than this for a thread are not worth waking it for.
constexpr std::int64_t kLeastRowsPerPart = 64;
// The clears and lines kept before they are drawn: the canvas keeps a walk of each line for
// each thread, which a figure of many thousands of short segments would make megabytes of.
// Drawn in groups of this many, each after the one before, every pixel still takes them in
// the order they came.
constexpr std::size_t kMostKeptStrokes = 1024;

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

// Four pixels at once, which the compiler keeps in one vector register of every x86-64
// processor.
using Quad = std::uint32_t __attribute__((vector_size(16)));

Quad LoadQuad(const std::uint32_t* pixels) {
  Quad quad;
  std::memcpy(&quad, pixels, sizeof quad);
  return quad;
}

void StoreQuad(std::uint32_t* pixels, Quad quad) { std::memcpy(pixels, &quad, sizeof quad); }

// Sets `count` pixels to `value`. The C library's wmemset stores 32-bit words with the widest
// stores the processor has, chosen when the program starts, and fills long runs much faster
// than a loop can at the baseline instruction set; on the short runs of a line's rows its call
// costs more than a few stores of four, the last of which may cover pixels already set.
[[gnu::always_inline]] inline void FillPixels(std::uint32_t* pixels, std::int64_t count,
                                              std::uint32_t value) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t), "pixels are filled as wide characters");
  constexpr std::int64_t kLongRun = 64;
  if (count >= kLongRun) {
    std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value),
                 static_cast<std::size_t>(count));
    return;
  }
  if (count < 4) {
    for (std::int64_t i = 0; i < count; ++i) pixels[i] = value;
    return;
  }
  const Quad quad = {value, value, value, value};
  for (std::int64_t i = 0; i + 4 < count; i += 4) StoreQuad(pixels + i, quad);
  StoreQuad(pixels + count - 4, quad);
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
    // Each pixel exactly once: merging one twice would undo it.
    const Quad pens = {pen, pen, pen, pen};
    const Quad colour_bits = {kColourBits, kColourBits, kColourBits, kColourBits};
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
      StoreQuad(pixels + i, (pens | ~LoadQuad(pixels + i)) & colour_bits);
    }
    for (; i < count; ++i) pixels[i] = (pen | ~pixels[i]) & kColourBits;
  }
};

}  // namespace

template <typename Draw>
void PixelCanvas::DrawRun(std::int64_t y, Span run, Draw draw) const {
  const std::int64_t left = std::max<std::int64_t>(run.left, 0);
  const std::int64_t right = std::min<std::int64_t>(run.right, target_.width - 1);
  if (right >= left) draw(target_.pixels + y * target_.stride + left, right - left + 1);
}

PixelCanvas::PixelCanvas(Colour default_background, Parallel* parallel)
    : background_(PixelOf(default_background)), parallel_(parallel) {}

void PixelCanvas::Retarget(const PixelBuffer& target) {
  Finish();
  target_ = target;
}

void PixelCanvas::SetRasterOp(RasterOp op) { op_ = op; }

void PixelCanvas::SetBackColour(Colour colour) { background_ = PixelOf(colour); }

void PixelCanvas::SetDrawWidth(std::int16_t pixels) { draw_width_ = pixels; }

void PixelCanvas::Clear() {
  // Whatever came before is covered: it need not be drawn at all.
  strokes_.clear();
  reaches_.clear();
  Stroke clear;
  clear.pixel = background_;
  clear.clear = true;
  strokes_.push_back(clear);
  reaches_.push_back({0, target_.height});
  if (strokes_.size() >= kMostKeptStrokes) Finish();
}

void PixelCanvas::Line(float x0, float y0, float x1, float y1, Colour colour) {
  Stroke line;
  line.x0 = ToCoordinate(x0);
  line.y0 = ToCoordinate(y0);
  line.x1 = ToCoordinate(x1);
  line.y1 = ToCoordinate(y1);
  // The X11 saver asks for at least one pixel: a zero width would mean a thin line there.
  line.width = std::max<int>(draw_width_, 1);
  line.pixel = PixelOf(colour);
  line.op = op_;
  // Nothing to do when even the square around the pen's whole reach misses the buffer.
  const std::int64_t top = std::int64_t{std::min(line.y0, line.y1)} - line.width;
  const std::int64_t bottom = std::int64_t{std::max(line.y0, line.y1)} + line.width;
  if (std::max(line.x0, line.x1) + line.width < 0 ||
      std::min(line.x0, line.x1) - line.width >= target_.width || bottom < 0 ||
      top >= target_.height) {
    return;
  }
  strokes_.push_back(line);
  reaches_.push_back(
      {std::max<std::int64_t>(top, 0), std::min<std::int64_t>(bottom + 1, target_.height)});
  if (strokes_.size() >= kMostKeptStrokes) Finish();
}
void PixelCanvas::Finish() {
  if (strokes_.empty()) return;
  if (target_.pixels != nullptr && target_.width > 0 && target_.height > 0) {
    const int most = parallel_ != nullptr ? parallel_->Parts() : 1;
    part_count_ = static_cast<int>(
        std::clamp<std::int64_t>(target_.height / kLeastRowsPerPart, 1, std::max(most, 1)));
    if (parts_.size() < static_cast<std::size_t>(part_count_)) {
      parts_.resize(static_cast<std::size_t>(part_count_));
    }
    // The threads' memory is had here: a thread that allocates gets a heap of its own.
    for (Part& part : parts_) {
      part.walks.clear();
      part.walks.reserve(strokes_.size());
      part.walk_of_stroke.assign(strokes_.size(), -1);
    }
    if (part_count_ > 1) {
      parallel_->Run(&PixelCanvas::DrawPart, this);
    } else {
      DrawPart(this, 0);
    }
  }
  strokes_.clear();
  reaches_.clear();
}

void PixelCanvas::DrawPart(void* canvas, int part) {
  auto* self = static_cast<PixelCanvas*>(canvas);
  // Equal shares of the rows; a part beyond those the drawing uses has none.
  if (part >= self->part_count_) return;
  const std::int64_t height = self->target_.height;
  const std::int64_t top = height * part / self->part_count_;
  const std::int64_t end = height * (part + 1) / self->part_count_;
  self->DrawRows(self->parts_[static_cast<std::size_t>(part)], top, end);
}

void PixelCanvas::DrawRows(Part& part, std::int64_t top, std::int64_t end) {
  const std::int64_t band_rows =
      std::max<std::int64_t>(1, kBandBytes / (std::int64_t{target_.width} * 4));
  for (std::int64_t band = top; band < end; band += band_rows) {
    const std::int64_t band_end = std::min(band + band_rows, end);
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
      const Reach reach = reaches_[i];
      if (reach.end <= band || reach.top >= band_end) continue;
      const Stroke& stroke = strokes_[i];
      if (stroke.clear) {
        for (std::int64_t y = std::max(band, reach.top); y < std::min(band_end, reach.end); ++y) {
          FillPixels(target_.pixels + y * target_.stride, target_.width, stroke.pixel);
        }
        continue;
      }
      std::int32_t& walk = part.walk_of_stroke[i];
      if (walk < 0) {
        walk = static_cast<std::int32_t>(part.walks.size());
        part.walks.push_back(StartWalk(stroke, part.cap, band));
      }
      WalkLine(part.walks[static_cast<std::size_t>(walk)], stroke, part.cap, band_end);
    }
  }
}

PixelCanvas::LineWalk PixelCanvas::StartWalk(const Stroke& stroke, RoundCap& cap,
                                             std::int64_t row) const {
  cap.SetWidth(stroke.width);
  LineWalk walk{LineBody(stroke.x0, stroke.y0, stroke.x1, stroke.y1, stroke.width),
                {{stroke.y0 + cap.Top(), stroke.y0 + cap.Bottom() + 1},
                 {stroke.y1 + cap.Top(), stroke.y1 + cap.Bottom() + 1}},
                0,
                0};
  const LineBody& body = walk.body;
  walk.row =
      std::max<std::int64_t>({row, std::min({body.Top(), walk.caps[0][0], walk.caps[1][0]})});
  walk.end = std::min<std::int64_t>(
      {target_.height, std::max({body.End(), walk.caps[0][1], walk.caps[1][1]})});
  if (walk.row > body.Top() && walk.row < body.End()) walk.body.Seek(walk.row);
  return walk;
}

void PixelCanvas::WalkLine(LineWalk& walk, const Stroke& stroke, RoundCap& cap,
                           std::int64_t stop) const {
  cap.SetWidth(stroke.width);
  LineBody& body = walk.body;
  const auto& caps = walk.caps;
  const std::int64_t bottom = std::min(walk.end, stop);
  const auto in_body = [&](std::int64_t y) { return y >= body.Top() && y < body.End(); };
  // The disc about (x, cy) on row y.
  const auto cap_span = [&](std::int64_t y, int x, int cy) {
    if (y - cy < cap.Top() || y - cy > cap.Bottom()) return Span{};
    return Shifted(cap.Row(static_cast<int>(y - cy)), x);
  };
  std::int64_t y = walk.row;
  while (y < bottom) {
    if ((y >= caps[0][0] && y < caps[0][1]) || (y >= caps[1][0] && y < caps[1][1])) {
      // Near an end, the disc may reach beyond the body on either side, or stand apart from it.
      const Span body_span = in_body(y) ? body.NextRow() : Span{};
      FillUnion(y, body_span, cap_span(y, stroke.x0, stroke.y0), cap_span(y, stroke.x1, stroke.y1),
                stroke);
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
      const std::int64_t body_stop = std::min(next, body.End());
      // The buffer's figures in locals, which the compiler keeps in registers over the rows.
      std::uint32_t* const pixels = target_.pixels;
      const std::int64_t stride = target_.stride;
      const std::int64_t last_column = target_.width - 1;
      // The body lies within the pen's reach of the segment: when that is inside the buffer,
      // no row needs clipping, and a row without pixels gives a count below 1, which draws
      // nothing.
      const bool inside = std::min(stroke.x0, stroke.x1) - stroke.width >= 0 &&
                          std::max(stroke.x0, stroke.x1) + stroke.width <= last_column;
      const auto walk_body = [&](auto draw) {
        if (inside) {
          body.Walk(body_stop, [=](std::int64_t row, std::int64_t left, std::int64_t right) {
            draw(pixels + row * stride + left, right - left + 1);
          });
          return;
        }
        body.Walk(body_stop, [=](std::int64_t row, std::int64_t left, std::int64_t right) {
          left = std::max<std::int64_t>(left, 0);
          right = std::min(right, last_column);
          if (right >= left) draw(pixels + row * stride + left, right - left + 1);
        });
      };
      if (stroke.op == RasterOp::kCopyPen) {
        walk_body(CopyPen{stroke.pixel});
      } else {
        walk_body(MergePenNot{stroke.pixel});
      }
    }
    y = next;
  }
  walk.row = y;
}

void PixelCanvas::FillUnion(std::int64_t y, Span a, Span b, Span c, const Stroke& stroke) const {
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
    FillRun(y, run, stroke);
    run = span;
  }
  FillRun(y, run, stroke);
}

void PixelCanvas::FillRun(std::int64_t y, Span run, const Stroke& stroke) const {
  if (stroke.op == RasterOp::kCopyPen) {
    DrawRun(y, run, CopyPen{stroke.pixel});
  } else {
    DrawRun(y, run, MergePenNot{stroke.pixel});
  }
}

}  // namespace kiv::raster
