#include "saver/hosted_saver.h"

#include "saver/saver_setup.h"

namespace kiv {

HostedSaver::HostedSaver(Canvas& canvas, RandomSource& random, std::int16_t pen_width,
                         std::int16_t draw_mode)
    : run_(canvas, random) {
  random.SeedFromClock();
  ApplyDrawingSettings(canvas, pen_width, draw_mode);
}

std::optional<std::string> HostedSaver::Fit(const ScreenMetrics& window) {
  // As a saver that starts on a window of this size: nothing carries over from earlier figures.
  if (run_.Fit(window)) return std::nullopt;
  return "the window is larger than 32767 pixels on a side, which cannot be drawn on.";
}

void HostedSaver::DrawNextFigure() { run_.DrawNextFigure(); }

}  // namespace kiv
