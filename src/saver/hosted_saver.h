#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/random_source.h"
#include "platform/screen_metrics.h"
#include "saver/figure_run.h"
#include "saver/saver_state.h"

namespace kiv {

// The saver's figures in a window that another program owns and sizes: the saver's own state,
// pen and renderer, set up again whenever the window changes size.
class HostedSaver {
 public:
  // Seeds the draws and sets the pen for these settings, as the saver does when it loads.
  HostedSaver(Canvas& canvas, RandomSource& random, std::int16_t pen_width, std::int16_t draw_mode);

  // Starts the figures again for a window of this size; why it cannot, when it cannot.
  std::optional<std::string> Fit(const ScreenMetrics& window);
  // One whole figure.
  void DrawNextFigure();

  const SaverState& State() const { return run_.State(); }

 private:
  FigureRun run_;
};

}  // namespace kiv
