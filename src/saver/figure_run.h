#pragma once

#include "platform/canvas.h"
#include "platform/random_source.h"
#include "platform/screen_metrics.h"
#include "saver/saver_state.h"

namespace kiv {

// One run of the saver's figures on one canvas, with its own state: the figures a saver window of
// that size draws, for any number of screens that each need their own.
class FigureRun {
 public:
  FigureRun(Canvas& canvas, RandomSource& random) : canvas_(canvas), random_(random) {}

  // Starts the figures again for a screen of this size, as a saver loaded on it would: nothing
  // carries over from earlier figures. False beyond 32767 pixels a side; the run must not draw
  // then until a size that fits.
  bool Fit(const ScreenMetrics& screen);
  // One whole figure.
  void DrawNextFigure();

  const SaverState& State() const { return state_; }

 private:
  Canvas& canvas_;
  RandomSource& random_;
  SaverState state_;
};

}  // namespace kiv
