#include "saver/saver_window.h"

#include <algorithm>
#include <cmath>

#include "saver/figure_renderer.h"
#include "saver/rounding.h"
#include "settings/default_settings.h"
#include "settings/number_text.h"
#include "settings/quoted.h"
#include "settings/setting_keys.h"

namespace kiv {
namespace {

std::optional<std::int16_t> PixelsOf(std::int32_t twips, std::int32_t twips_per_pixel) {
  return RoundToInt<std::int16_t>(static_cast<float>(twips) / static_cast<float>(twips_per_pixel));
}

}  // namespace

LoadOutcome SaverWindow::Load(const ScreenMetrics& screen) {
  LoadOutcome outcome;
  random_.SeedFromClock();

  const auto width = PixelsOf(screen.width_twips, screen.twips_per_pixel_x);
  const auto height = PixelsOf(screen.height_twips, screen.twips_per_pixel_y);
  if (!width || !height) {
    outcome.error = "the screen is larger than 32767 pixels on a side, which cannot be drawn on.";
    return outcome;
  }
  state_.ScreenWidth = *width;
  state_.ScreenHeight = *height;
  state_.CenterX = *RoundToInt<std::int16_t>(state_.ScreenWidth / 2.0);
  state_.CenterY = *RoundToInt<std::int16_t>(state_.ScreenHeight / 2.0);
  state_.TwoPi = static_cast<float>(3.141592 * 2);

  const float w = state_.ScreenWidth;
  const float h = state_.ScreenHeight;
  const float diagonal = static_cast<float>(std::sqrt(double{w * w + h * h}));
  state_.MaxRadius = *RoundToInt<std::int16_t>(diagonal * 0.5);

  state_.PhaseRed = 0;
  state_.PhaseGreen = 0;
  state_.PhaseBlue = 0;

  state_.InitMark = store_.Get(kInitKey, kMissingText);
  if (state_.InitMark != kInitializedMark) outcome.warning = WriteDefaultSettings(store_);

  const std::string width_text = store_.Get(kLineWidthKey, kMissingText);
  const std::string mode_text = store_.Get(kDrawModeKey, kMissingText);
  const auto pen_width = NumberTextToInt16(width_text);
  const auto mode = NumberTextToInt16(mode_text);
  if (!pen_width || !mode) {
    const bool width_bad = !pen_width;
    outcome.error = "the setting \"" + std::string(width_bad ? kLineWidthKey : kDrawModeKey) +
                    "\" = " + Quoted(width_bad ? width_text : mode_text) + " in " +
                    store_.Location() + " is not a number from -32768 to 32767.";
    return outcome;
  }

  if (*mode == 1) {
    canvas_.SetRasterOp(RasterOp::kCopyPen);
    canvas_.SetBackColour(kBlack);
  } else if (*mode == 2) {
    canvas_.SetRasterOp(RasterOp::kMergePenNot);
    canvas_.SetBackColour(kWhite);
  }
  // A pen is at least one pixel wide; with a narrower one the figures' radius steps would
  // shrink and, below -10, never reach the end of a figure.
  canvas_.SetDrawWidth(std::max<std::int16_t>(*pen_width, 1));

  state_.Direction = 1;
  timer1_.Interval = 1;
  timer1_.Enabled = true;
  return outcome;
}

void SaverWindow::Timer1Timer() { DrawFigure(state_, canvas_, random_); }

SaverEnd SaverWindow::KeyDown() { return ShowCursorAndEnd(); }

SaverEnd SaverWindow::MouseMove(float x, float y) {
  if (!MouseSeen) {
    LastMouseX = x;
    LastMouseY = y;
    MouseSeen = true;
    return SaverEnd::kNo;
  }
  if (x == LastMouseX) return SaverEnd::kNo;
  if (y == LastMouseY) return SaverEnd::kNo;
  return ShowCursorAndEnd();
}

SaverEnd SaverWindow::ShowCursorAndEnd() {
  cursor_.ShowCursor(true);
  return SaverEnd::kYes;
}

}  // namespace kiv
