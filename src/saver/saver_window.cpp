/*
 * Prepares the state, then the settings, then the pen, and last starts the timer, whose ticks each
 * draw one whole figure from the state the previous one left. Keys and mouse movement answer
 * whether the saver ends.
 */
#include "saver/saver_window.h"

#include "saver/figure_renderer.h"
#include "saver/saver_setup.h"
#include "settings/default_settings.h"
#include "settings/setting_keys.h"
#include "settings/stored_number.h"

namespace kiv {

LoadOutcome SaverWindow::Load(const ScreenMetrics& screen) {
  LoadOutcome outcome;
  random_.SeedFromClock();

  if (!SetUpForScreen(state_, screen)) {
    outcome.error = "the screen is larger than 32767 pixels on a side, which cannot be drawn on.";
    return outcome;
  }

  state_.InitMark = store_.Get(kInitKey, kMissingText);
  if (state_.InitMark != kInitializedMark) outcome.warning = WriteDefaultSettings(store_);

  std::string problem;
  const auto pen_width = ReadStoredNumber(store_, kLineWidthKey, problem);
  // Skipped when the width could not be read, so the problem reported is the first one met.
  const auto mode = pen_width ? ReadStoredNumber(store_, kDrawModeKey, problem) : std::nullopt;
  if (!pen_width || !mode) {
    outcome.error = problem;
    return outcome;
  }
  ApplyDrawingSettings(canvas_, *pen_width, *mode);

  // Started last, so a load that fails returns without enabling the timer.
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
  // Both coordinates must differ from the first position seen, which is never updated: after (100,
  // 100), a move to (140, 100) is ignored and one to (101, 101) ends the saver.
  if (x == LastMouseX) return SaverEnd::kNo;
  if (y == LastMouseY) return SaverEnd::kNo;
  return ShowCursorAndEnd();
}

SaverEnd SaverWindow::ShowCursorAndEnd() {
  cursor_.ShowCursor(true);
  return SaverEnd::kYes;
}

}  // namespace kiv
