#include "saver/hosted_saver.h"

#include "saver/figure_renderer.h"
#include "saver/saver_setup.h"

namespace kiv {

HostedSaver::HostedSaver(Canvas& canvas, RandomSource& random, std::int16_t pen_width,
                         std::int16_t draw_mode)
    : canvas_(canvas), random_(random) {
  random_.SeedFromClock();
  ApplyDrawingSettings(canvas_, pen_width, draw_mode);
}

std::optional<std::string> HostedSaver::Fit(const ScreenMetrics& window) {
  // As a saver that starts on a screen of this size: nothing carries over from earlier figures.
  state_ = SaverState{};
  if (SetUpForScreen(state_, window)) return std::nullopt;
  return "the window is larger than 32767 pixels on a side, which cannot be drawn on.";
}

void HostedSaver::DrawNextFigure() { DrawFigure(state_, canvas_, random_); }

}  // namespace kiv
