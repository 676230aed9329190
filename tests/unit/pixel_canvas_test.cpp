#include "raster/pixel_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::raster {
namespace {

__extension__ typedef __int128 Wide;

constexpr int kWidth = 96;
constexpr int kHeight = 80;
// Columns and rows around the drawn area that no drawing may touch.
constexpr int kGuard = 4;
constexpr int kStride = kWidth + 2 * kGuard;
constexpr std::uint32_t kGuardPixel = 0xA5A5A5A5;

// The X11 saver's coordinates: nearest whole pixel, half to even, held to 16 bits.
std::int64_t Coordinate(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  if (whole < -32768) return -32768;
  if (whole > 32767) return 32767;
  return static_cast<std::int64_t>(whole);
}

// A polynomial in a vanishing e > 0, value + right e + down e^2, as it tests the point nudged by
// (e, e^2): at most zero when its first non-zero coefficient is negative.
struct Nudged {
  Wide value;
  Wide right;
  Wide down;

  bool AtMostZero() const {
    if (value != 0) return value < 0;
    if (right != 0) return right < 0;
    return down <= 0;
  }
};

// Whether X draws pixel (px, py) for a line of this width between two end points: its centre lies
// in the rectangle of the width along the segment or in the disc of the width at either end. A
// centre exactly on the outline counts when the shape lies immediately right of it, or on a
// horizontal stretch immediately below it: the same as moving it right by a vanishing amount and
// down by a far smaller one, and then testing it against the closed shape.
bool Covered(std::int64_t px, std::int64_t py, std::int64_t x0, std::int64_t y0, std::int64_t x1,
             std::int64_t y1, std::int64_t width) {
  const Wide w2 = Wide{width} * width;
  for (const auto& [cx, cy] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
    // 4 ((x - cx)^2 + (y - cy)^2) <= width^2
    const Wide qx = px - cx;
    const Wide qy = py - cy;
    if (Nudged{4 * (qx * qx + qy * qy) - w2, 8 * qx, 4 + 8 * qy}.AtMostZero()) return true;
  }
  const Wide dx = x1 - x0;
  const Wide dy = y1 - y0;
  const Wide length2 = dx * dx + dy * dy;
  if (length2 == 0) return false;
  const Wide qx = px - x0;
  const Wide qy = py - y0;
  const Wide along = qx * dx + qy * dy;
  const Wide across = qx * dy - qy * dx;
  // 0 <= along <= |d|^2 and 4 across^2 <= width^2 |d|^2
  return Nudged{-along, -dx, -dy}.AtMostZero() && Nudged{along - length2, dx, dy}.AtMostZero() &&
         Nudged{4 * across * across - w2 * length2, 8 * across * dy,
                4 * (dy * dy - 2 * across * dx)}
             .AtMostZero();
}

// What the pixel at (x, y) holds before a line is drawn: every pixel different.
std::uint32_t Before(int x, int y) {
  return static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u * 977u)) & 0xFFFFFF;
}

struct Segment {
  std::string name;
  float x0;
  float y0;
  float x1;
  float y1;
  std::int16_t pen;
};

// Draws the segment over a known picture, then checks every pixel of the buffer against the
// oracle and every guard pixel around it.
void ExpectExact(const Segment& s, RasterOp op) {
  SCOPED_TRACE(s.name + (op == RasterOp::kCopyPen ? ", copy pen" : ", merge pen not") + ", pen " +
               std::to_string(s.pen));
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(kStride * (kHeight + 2 * kGuard)),
                                    kGuardPixel);
  std::uint32_t* const origin = memory.data() + kGuard * kStride + kGuard;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) origin[y * kStride + x] = Before(x, y);
  }
  PixelCanvas canvas(Rgb(1, 2, 3));
  canvas.Retarget({origin, kWidth, kHeight, kStride});
  canvas.SetRasterOp(op);
  canvas.SetDrawWidth(s.pen);
  const Colour colour = Rgb(0x30, 0x90, 0xE0);
  const std::uint32_t pen = 0x3090E0;
  canvas.Line(s.x0, s.y0, s.x1, s.y1, colour);
  canvas.Finish();

  const std::int64_t x0 = Coordinate(s.x0);
  const std::int64_t y0 = Coordinate(s.y0);
  const std::int64_t x1 = Coordinate(s.x1);
  const std::int64_t y1 = Coordinate(s.y1);
  const std::int64_t width = std::max<std::int64_t>(s.pen, 1);
  int wrong = 0;
  for (int y = -kGuard; y < kHeight + kGuard; ++y) {
    for (int x = -kGuard; x < kStride - kGuard; ++x) {
      const std::uint32_t got = origin[y * kStride + x];
      std::uint32_t want = kGuardPixel;
      if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) {
        want = Before(x, y);
        if (Covered(x, y, x0, y0, x1, y1, width)) {
          want = op == RasterOp::kCopyPen ? pen : (pen | ~want) & 0xFFFFFF;
        }
      }
      if (got != want && wrong++ < 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", not "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Every octant and the axes, from the middle of the buffer, at odd and even widths.
std::vector<Segment> Directions() {
  std::vector<Segment> segments;
  const int steps[][2] = {{30, 0}, {30, 11}, {25, 25}, {11, 30}, {0, 30}, {29, 1}, {1, 29}};
  for (const std::int16_t pen : {1, 2, 3, 10, 50}) {
    for (const auto& step : steps) {
      for (const int sx : {1, -1}) {
        for (const int sy : {1, -1}) {
          const float dx = static_cast<float>(sx * step[0]);
          const float dy = static_cast<float>(sy * step[1]);
          segments.push_back({"direction " + std::to_string(static_cast<int>(dx)) + "," +
                                  std::to_string(static_cast<int>(dy)),
                              45, 38, 45 + dx, 38 + dy, pen});
        }
      }
    }
  }
  return segments;
}

const std::vector<Segment>& EdgeCases() {
  static const std::vector<Segment> segments = {
      {"zero length, odd width", 40, 30, 40, 30, 9},
      {"zero length, even width", 40, 30, 40, 30, 10},
      {"zero length, width 1", 40, 30, 40, 30, 1},
      {"zero length, width 2", 40, 30, 40, 30, 2},
      {"zero length on the corner", 0, 0, 0, 0, 50},
      {"pen 0 draws one pixel wide", 10, 10, 60, 35, 0},
      {"negative pen draws one pixel wide", 10, 35, 60, 10, -7},
      {"halves round to even", 10.5f, 20.5f, 40.5f, 21.5f, 3},
      {"halves round to even, negative", -0.5f, 3.5f, 11.5f, 3.5f, 4},
      {"just above a half", 2.5000002f, 7.4999995f, 70.5f, 60.5f, 6},
      {"along the top edge", -20, 0, 120, 0, 5},
      {"along the left edge", 0, -20, 0, 100, 6},
      {"across the whole buffer", -10, -10, 110, 95, 13},
      {"far outside, crossing", -30000, -20000, 30000, 20000, 7},
      {"beyond 16 bits, held to them", -1e6f, 40, 1e6f, 40, 5},
      {"beyond 16 bits on both axes", -1e9f, -1e9f, 1e9f, 1e9f, 3},
      {"entirely outside", -500, -500, -400, -300, 50},
      {"below the buffer", 10, 200, 90, 260, 50},
      {"huge disc whose edge crosses the buffer", -16340, 40, -16340, 40, 32767},
      {"huge vertical line whose edge crosses", -16300, -100, -16300, 200, 32767},
      {"huge diagonal line whose edge crosses", -11000, -11000, -11010, -11030, 32767},
      {"huge width, far out", 30000, -30000, -30000, 30000, 32767},
      {"wide and short", 50, 40, 53, 41, 50},
      {"width 1, shallow", 3, 5, 90, 12, 1},
      {"width 2, steep", 40, 2, 47, 77, 2},
  };
  return segments;
}

TEST(PixelCanvasTest, SegmentsInEveryDirectionMatchTheOracle) {
  for (const Segment& segment : Directions()) {
    ExpectExact(segment, RasterOp::kCopyPen);
    ExpectExact(segment, RasterOp::kMergePenNot);
  }
}

TEST(PixelCanvasTest, EdgeCasesMatchTheOracle) {
  for (const Segment& segment : EdgeCases()) {
    ExpectExact(segment, RasterOp::kCopyPen);
    ExpectExact(segment, RasterOp::kMergePenNot);
  }
}

// A line whose pen's reach fits between the buffer's sides is walked without clipping: lines
// from just inside that reach to just across the sides, at every slope, must still keep to the
// buffer.
TEST(PixelCanvasTest, LinesNearTheSidesMatchTheOracle) {
  const int steps[][2] = {{0, 40}, {1, 40}, {5, 40}, {30, 40}, {60, 7}, {60, 1}, {60, 0}};
  for (std::int16_t pen = 1; pen <= 12; ++pen) {
    for (const int inset : {pen + 1, static_cast<int>(pen), pen - 1, pen / 2, 1, 0}) {
      for (const auto& step : steps) {
        for (const int sy : {1, -1}) {
          const float left = static_cast<float>(inset);
          const float right = static_cast<float>(kWidth - 1 - inset);
          const float dx = static_cast<float>(step[0]);
          const float dy = static_cast<float>(sy * step[1]);
          const std::string name = std::to_string(inset) + " in, step " + std::to_string(step[0]) +
                                   "," + std::to_string(sy * step[1]);
          ExpectExact({"from the left side " + name, left, 45, left + dx, 45 + dy, pen},
                      RasterOp::kCopyPen);
          ExpectExact({"from the right side " + name, right, 45, right - dx, 45 + dy, pen},
                      RasterOp::kMergePenNot);
        }
      }
    }
  }
}

TEST(PixelCanvasTest, EndDiscsOfEveryWidthMatchTheOracle) {
  for (std::int16_t pen = 1; pen <= 90; ++pen) {
    ExpectExact({"disc", 47, 39, 47, 39, pen}, RasterOp::kMergePenNot);
    ExpectExact({"short line", 47, 39, 48, 41, pen}, RasterOp::kMergePenNot);
  }
}

// Runs the parts one after the other, the last first: a part must need nothing that another
// draws.
class PartsInTurn final : public Parallel {
 public:
  int Parts() const override { return 3; }
  void Run(void (*work)(void* context, int part), void* context) override {
    for (int part = Parts() - 1; part >= 0; --part) work(context, part);
  }
};

// A buffer wide enough that a few rows fill the renderer's band, shared between three parts:
// lines that cross many bands and every part boundary, over each other, in merge pen not,
// where a pixel drawn twice or out of order shows.
TEST(PixelCanvasTest, LinesAcrossBandsAndPartsMatchTheOracle) {
  constexpr int kWide = 16384;
  constexpr int kTall = 200;
  const Segment lines[] = {
      {"steep", 400, -30, 480, 230, 7},
      {"shallow", -50, 20, 16450, 170, 12},
      {"vertical", 8000, 5, 8000, 195, 9},
      {"back across", 12000, 190, 40, 10, 30},
      {"short, on a part edge", 2800, 66, 2803, 67, 40},
      {"disc", 6000, 133, 6000, 133, 51},
  };
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(kWide) * kTall);
  for (int y = 0; y < kTall; ++y) {
    for (int x = 0; x < kWide; ++x) memory[static_cast<std::size_t>(y) * kWide + x] = Before(x, y);
  }
  PartsInTurn parts;
  PixelCanvas canvas(kBlack, &parts);
  canvas.Retarget({memory.data(), kWide, kTall, kWide});
  canvas.SetRasterOp(RasterOp::kMergePenNot);
  std::uint32_t pen = 0x102030;
  for (const Segment& line : lines) {
    canvas.SetDrawWidth(line.pen);
    canvas.Line(line.x0, line.y0, line.x1, line.y1, Rgb(pen >> 16, (pen >> 8) & 0xFF, pen & 0xFF));
    pen += 0x203040;
  }
  canvas.Finish();

  int wrong = 0;
  for (int y = 0; y < kTall; ++y) {
    for (int x = 0; x < kWide; ++x) {
      std::uint32_t want = Before(x, y);
      pen = 0x102030;
      for (const Segment& line : lines) {
        if (Covered(x, y, Coordinate(line.x0), Coordinate(line.y0), Coordinate(line.x1),
                    Coordinate(line.y1), line.pen)) {
          want = (pen | ~want) & 0xFFFFFF;
        }
        pen += 0x203040;
      }
      const std::uint32_t got = memory[static_cast<std::size_t>(y) * kWide + x];
      if (got != want && wrong++ < 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", not "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PixelCanvasTest, ClearFillsTheDefaultBackgroundUntilAModeSetsOne) {
  std::vector<std::uint32_t> memory(static_cast<std::size_t>(6 * 4), kGuardPixel);
  PixelCanvas canvas(Rgb(0xF6, 0xF5, 0xF4));
  // Two pixels of each row lie beyond the width: padding that belongs to nobody.
  canvas.Retarget({memory.data(), 4, 3, 6});
  canvas.Clear();
  canvas.Finish();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x < 4 && y < 3;
      EXPECT_EQ(memory[static_cast<std::size_t>(y * 6 + x)], inside ? 0xF6F5F4u : kGuardPixel)
          << x << ", " << y;
    }
  }
  canvas.SetBackColour(Rgb(0x12, 0x34, 0x56));
  canvas.Clear();
  canvas.Finish();
  EXPECT_EQ(memory[0], 0x123456u);
}

TEST(PixelCanvasTest, KeepsThePenWidthAsGiven) {
  PixelCanvas canvas(kBlack);
  canvas.SetDrawWidth(-3);
  EXPECT_EQ(canvas.DrawWidth(), -3);
}

TEST(PixelCanvasTest, DrawsNothingWithoutABuffer) {
  PixelCanvas canvas(kBlack);
  canvas.SetDrawWidth(50);
  canvas.Clear();
  canvas.Line(0, 0, 100, 100, kWhite);
  canvas.Finish();
}

}  // namespace
}  // namespace kiv::raster
