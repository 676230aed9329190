#pragma once

#include <cstdint>
#include <random>

#include "platform/random_source.h"

namespace kiv {

// The same sequence for the same seed on every platform.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint32_t seed = 0) : engine_(seed) {}

  void SeedFromClock() override;
  float Next() override {
    // The top 24 bits of a draw scaled by 2^-24 are exact in a float and at most 1 - 2^-24.
    return static_cast<float>(engine_() >> 8) * 0x1p-24f;
  }

 private:
  std::mt19937 engine_;
};

}  // namespace kiv
