#pragma once

#include <cstdint>

namespace kiv::raster {

// Columns `left` to `right` of one row, both drawn; nothing when right < left.
struct Span {
  std::int64_t left = 0;
  std::int64_t right = -1;

  bool Empty() const { return right < left; }
};

}  // namespace kiv::raster
