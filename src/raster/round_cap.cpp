#include "raster/round_cap.h"

namespace kiv::raster {

void RoundCap::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  half_ = width / 2;
  rows_.assign(static_cast<std::size_t>(2 * half_ + 1), Span{});
  if (width == 1) {
    rows_[0] = {0, 0};
    return;
  }
  // The server's midpoint walk of the circle of diameter `width` about the end point, row by
  // row from the top; e tracks 4 x (x^2 + y^2 - r^2) and decides on the exact circle, so the
  // table needs no floating point.
  int y = half_ + 1;
  int e = (width & 1) != 0 ? -((y << 2) + 3) : -(y << 3);
  int ex = -4;
  int x = 0;
  while (y != 0) {
    e += (y << 3) - 4;
    while (e >= 0) {
      ++x;
      ex = -((x << 3) + 4);
      e += ex;
    }
    --y;
    int run = 2 * x + 1;
    // A centre exactly on the circle at the right end of the row is left out.
    if (e == ex && run > 1) --run;
    const Span span{-x, -x + run - 1};
    rows_[static_cast<std::size_t>(half_ - y)] = span;
    if (y != 0 && (run > 1 || e != ex)) rows_[static_cast<std::size_t>(half_ + y)] = span;
  }
}

}  // namespace kiv::raster
