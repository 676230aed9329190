#include "saver/colour_cycler.h"

#include <cmath>

#include "saver/rounding.h"

namespace kiv {
namespace {

// The steps stay below half a turn, so one subtraction always brings a phase back into range.
void AdvancePhase(float& phase, float step, float two_pi) {
  phase = phase + step;
  if (phase > two_pi) phase = phase - two_pi;
}

std::int16_t Component(float phase) {
  return static_cast<std::int16_t>(RoundHalfEven(127.5 * (1 - std::cos(double{phase}))));
}

}  // namespace

void CycleColour(SaverState& state) {
  AdvancePhase(state.PhaseRed, state.PhaseStepRed, state.TwoPi);
  AdvancePhase(state.PhaseGreen, state.PhaseStepGreen, state.TwoPi);
  AdvancePhase(state.PhaseBlue, state.PhaseStepBlue, state.TwoPi);
  state.Red = Component(state.PhaseRed);
  state.Green = Component(state.PhaseGreen);
  state.Blue = Component(state.PhaseBlue);
  state.PenColor = Rgb(state.Red, state.Green, state.Blue);
}

}  // namespace kiv
