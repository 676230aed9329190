#pragma once

namespace kiv {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void SeedFromClock() = 0;
  // Uniform in [0, 1); never 1.
  virtual float Next() = 0;
};

}  // namespace kiv
