#pragma once

#include <cstddef>
#include <vector>

#include "raster/span.h"

namespace kiv::raster {

// The disc the X server draws at each end of a wide line with round caps: its covered columns
// row by row, relative to the line's end point, exactly as the server's integer circle walk
// gives them (a centre on the circle counts when it lies left of the centre's column, or on
// that column above the centre).
class RoundCap {
 public:
  // Makes the table for pen `width` (at least 1); the same width again costs nothing.
  void SetWidth(int width);

  // The rows the disc covers, relative to the end point: Top() to Bottom(), both included.
  int Top() const { return -half_; }
  int Bottom() const { return half_; }
  // The columns on row `row` (Top() to Bottom()) relative to the end point; may be empty.
  Span Row(int row) const { return rows_[static_cast<std::size_t>(row + half_)]; }

 private:
  int width_ = 0;
  int half_ = 0;
  std::vector<Span> rows_;
};

}  // namespace kiv::raster
