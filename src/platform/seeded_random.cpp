/*
 * Reseeds the engine from the system clock, folding the count's high half into 32 bits.
 */
#include "platform/seeded_random.h"

#include <chrono>

namespace kiv {

void SeededRandom::SeedFromClock() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  engine_.seed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

}  // namespace kiv
