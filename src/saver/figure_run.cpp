/*
 * Keeps one state from figure to figure and replaces it whole whenever a size is fitted.
 */
#include "saver/figure_run.h"

#include "saver/figure_renderer.h"
#include "saver/saver_setup.h"

namespace kiv {

bool FigureRun::Fit(const ScreenMetrics& screen) {
  state_ = SaverState{};
  return SetUpForScreen(state_, screen);
}

void FigureRun::DrawNextFigure() { DrawFigure(state_, canvas_, random_); }

}  // namespace kiv
