#pragma once

#include "saver/saver_state.h"

namespace kiv {

// Moves PenColor on to the next colour: each component follows a raised cosine of its own phase.
void CycleColour(SaverState& state);

}  // namespace kiv
