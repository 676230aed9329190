#pragma once

#include "platform/canvas.h"
#include "platform/random_source.h"
#include "saver/saver_state.h"

namespace kiv {

// Clears the canvas and draws one whole figure, inward or outward as state.Direction says, then
// turns the direction round for the next one.
void DrawFigure(SaverState& state, Canvas& canvas, RandomSource& random);

}  // namespace kiv
