#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "saver/saver_state.h"

namespace kiv {

// Sets the state up for a screen of this size, the figures starting again from the first, an
// inward one. False, with the state left unusable, when a side is beyond 32767 pixels.
bool SetUpForScreen(SaverState& state, const ScreenMetrics& screen);

// Sets the canvas's raster operation, background and pen width for these settings.
void ApplyDrawingSettings(Canvas& canvas, std::int16_t pen_width, std::int16_t draw_mode);

}  // namespace kiv
