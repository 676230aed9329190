#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/span.h"

namespace kiv::raster {

// The body of one wide line between its two end points, without the caps, as the X server's
// wide-line code fills it: a rectangle for horizontal and vertical lines, otherwise the
// parallelogram whose long sides lie half the pen's width either side of the segment, walked
// row by row with integer edge steps. A centre on a side counts when the body lies to its
// right (or below it, on a horizontal side).
class LineBody {
 public:
  LineBody(int x0, int y0, int x1, int y1, int width);

  // The rows the body covers: Top() up to, not including, End().
  std::int64_t Top() const { return top_; }
  std::int64_t End() const { return end_; }

  // Starts the walk at `row` (from Top() up to End()), skipping the rows above without visiting
  // them.
  void Seek(std::int64_t row);
  // The current row's columns (possibly none); the walk then moves down one row.
  Span NextRow();
  // Hands fill(row, left, right) the columns of each row from the current one down to, not
  // including, `stop` (at most End()), and moves there.
  template <typename Fill>
  void Walk(std::int64_t stop, Fill&& fill) {
    while (row_ < stop) {
      Edge& left_edge = row_ < left_.split ? left_.upper : left_.lower;
      Edge& right_edge = row_ < right_.split ? right_.upper : right_.lower;
      const std::int64_t same_edges = std::min({stop, NextSplit(left_), NextSplit(right_)});
      // Copies, which stay in registers while the rows are filled.
      Edge left = left_edge;
      Edge right = right_edge;
      std::int64_t row = row_;
      for (; row < same_edges; ++row) {
        fill(row, left.x, right.x);
        left.Step();
        right.Step();
      }
      row_ = row;
      left_edge = left;
      right_edge = right;
    }
  }

 private:
  // One side of the outline: its column on the current row, and the error term of the
  // Bresenham-like step that follows a slope of dx / dy with 0 <= dx < dy; e stays in
  // (-dy, 0].
  struct Edge {
    std::int64_t x = 0;
    std::int64_t step_x = 0;
    std::int64_t sign_x = 1;
    std::int64_t dx = 0;
    std::int64_t dy = 1;
    std::int64_t e = 0;

    void Step() {
      x += step_x;
      e += dx;
      if (e > 0) {
        x += sign_x;
        e -= dy;
      }
    }
    // The same as `rows` calls of Step.
    void Skip(std::int64_t rows);
  };

  // The left or right side: one edge down to row `split`, another from there.
  struct Side {
    Edge upper;
    Edge lower;
    std::int64_t split = 0;
  };

  // An edge that stays in column x.
  static Edge VerticalEdge(std::int64_t x);
  // The edge through the points (x, y) relative to (xi, yi) with x * dy - y * dx = k, starting
  // on the first whole row at or below y0; `left` for a left side. Returns that row.
  static std::int64_t BuildEdge(double y0, double k, std::int64_t dx, std::int64_t dy,
                                std::int64_t xi, std::int64_t yi, bool left, Edge& edge);
  void SeekSide(Side& side, std::int64_t row) const;
  // The row where the side's edge changes next: its split, or the end.
  std::int64_t NextSplit(const Side& side) const { return row_ < side.split ? side.split : end_; }

  std::int64_t top_ = 0;
  std::int64_t end_ = 0;
  std::int64_t row_ = 0;
  Side left_;
  Side right_;
};

}  // namespace kiv::raster
