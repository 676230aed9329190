#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace kiv {

// The nearest whole number, halves to even (the default floating-point rounding mode).
inline double RoundHalfEven(double value) { return std::nearbyint(value); }

// The value rounded, halves to even, or nothing when the result is outside the integer's range.
template <typename Int>
std::optional<Int> RoundToInt(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    return std::nullopt;
  }
  return static_cast<Int>(rounded);
}

}  // namespace kiv
