#pragma once

#include <cstdint>
#include <string>

#include "platform/colour.h"

namespace kiv {

// The saver window's variables: set up when the window loads, then carried from figure to figure.
struct SaverState {
  std::string InitMark;
  std::int16_t ScreenWidth = 0;
  std::int16_t ScreenHeight = 0;
  std::int16_t CenterX = 0;
  std::int16_t CenterY = 0;
  std::int16_t MaxRadius = 0;
  Colour PenColor = 0;
  std::int16_t Red = 0;
  std::int16_t Green = 0;
  std::int16_t Blue = 0;
  float PhaseRed = 0;
  float PhaseGreen = 0;
  float PhaseBlue = 0;
  float PhaseStepRed = 0;
  float PhaseStepGreen = 0;
  float PhaseStepBlue = 0;
  std::int16_t Direction = 0;  // 1: the next figure is inward; -1: outward
  float TwoPi = 0;
};

}  // namespace kiv
