/*
 * Turns a screen's size in twips into the whole-pixel geometry the figures are drawn from, and the
 * settings into canvas properties. The two steps are independent: one writes only the state, the
 * other only the canvas.
 */
#include "saver/saver_setup.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "saver/rounding.h"

namespace kiv {
namespace {

// A quotient outside 16 bits, or the infinity or NaN of a zero divisor, gives nothing.
std::optional<std::int16_t> PixelsOf(std::int32_t twips, std::int32_t twips_per_pixel) {
  return RoundToInt<std::int16_t>(static_cast<float>(twips) / static_cast<float>(twips_per_pixel));
}

}  // namespace

bool SetUpForScreen(SaverState& state, const ScreenMetrics& screen) {
  const auto width = PixelsOf(screen.width_twips, screen.twips_per_pixel_x);
  const auto height = PixelsOf(screen.height_twips, screen.twips_per_pixel_y);
  if (!width || !height) return false;
  state.ScreenWidth = *width;
  state.ScreenHeight = *height;
  // Halves go to the even number: a width of 1081 gives 540, one of 1083 gives 542.
  state.CenterX = *RoundToInt<std::int16_t>(state.ScreenWidth / 2.0);
  state.CenterY = *RoundToInt<std::int16_t>(state.ScreenHeight / 2.0);
  state.TwoPi = static_cast<float>(3.141592 * 2);

  const float w = state.ScreenWidth;
  const float h = state.ScreenHeight;
  const float diagonal = static_cast<float>(std::sqrt(double{w * w + h * h}));
  // Half the diagonal fits 16 bits even at 32767 by 32767, where it is about 23170.
  state.MaxRadius = *RoundToInt<std::int16_t>(diagonal * 0.5);

  state.PhaseRed = 0;
  state.PhaseGreen = 0;
  state.PhaseBlue = 0;
  state.Direction = 1;
  return true;
}

void ApplyDrawingSettings(Canvas& canvas, std::int16_t pen_width, std::int16_t draw_mode) {
  // Other modes leave the canvas's operation and background as they are.
  if (draw_mode == 1) {
    canvas.SetRasterOp(RasterOp::kCopyPen);
    canvas.SetBackColour(kBlack);
  } else if (draw_mode == 2) {
    canvas.SetRasterOp(RasterOp::kMergePenNot);
    canvas.SetBackColour(kWhite);
  }
  // A pen is at least one pixel wide; with a narrower one the figures' radius steps would
  // shrink and, below -10, never reach the end of a figure.
  canvas.SetDrawWidth(std::max<std::int16_t>(pen_width, 1));
}

}  // namespace kiv
