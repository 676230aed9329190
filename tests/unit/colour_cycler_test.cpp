#include "saver/colour_cycler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiv {
namespace {

SaverState StateWithSteps(float red, float green, float blue) {
  SaverState state;
  state.TwoPi = static_cast<float>(3.141592 * 2);
  state.PhaseStepRed = red;
  state.PhaseStepGreen = green;
  state.PhaseStepBlue = blue;
  return state;
}

TEST(CycleColourTest, ComposesTheColourFromRaisedCosines) {
  SaverState state = StateWithSteps(3.141592f, 1.5707960f, 0);
  CycleColour(state);
  EXPECT_EQ(state.Red, 255);    // half a turn: the top of the wave
  EXPECT_EQ(state.Green, 127);  // just short of a quarter turn: 127.49997
  EXPECT_EQ(state.Blue, 0);     // a zero step keeps the component where it is
  EXPECT_EQ(state.PenColor, 255 + 256 * 127);
}

TEST(CycleColourTest, WrapsOnlyWhenPastAFullTurn) {
  SaverState state = StateWithSteps(1, 1, 1);
  state.PhaseRed = state.TwoPi - 1;       // lands exactly on TwoPi: kept, component 0
  state.PhaseGreen = state.TwoPi - 0.5f;  // passes it: wrapped once
  state.PhaseBlue = 0;
  CycleColour(state);
  EXPECT_EQ(state.PhaseRed, state.TwoPi);
  EXPECT_EQ(state.Red, 0);
  EXPECT_FLOAT_EQ(state.PhaseGreen, 0.5f);
  EXPECT_GE(state.PhaseGreen, 0.0f);
}

TEST(CycleColourTest, ANearHalfTurnStepAlternatesNearComplementaryValues) {
  SaverState state = StateWithSteps(3.1f, 0, 0);
  CycleColour(state);
  const int first = state.Red;
  CycleColour(state);
  const int second = state.Red;
  EXPECT_NEAR(first + second, 255, 2);
  EXPECT_GT(std::abs(first - second), 200);
}

TEST(CycleColourTest, PhasesStayInRangeAndComponentsInBytesOverManyCalls) {
  SaverState state = StateWithSteps(3.14f, 0.001f, 2.0f);
  for (int i = 0; i < 100000; ++i) {
    CycleColour(state);
    for (float phase : {state.PhaseRed, state.PhaseGreen, state.PhaseBlue}) {
      ASSERT_GE(phase, 0.0f);
      ASSERT_LE(phase, state.TwoPi);
    }
    ASSERT_EQ(state.PenColor, state.Red + 256 * state.Green + 65536 * state.Blue);
    ASSERT_LE(state.PenColor, 0xFFFFFF);
  }
}

}  // namespace
}  // namespace kiv
