#include "raster/line_body.h"

#include <cmath>
#include <utility>

namespace kiv::raster {
namespace {

// Division rounding towards plus infinity, for a positive divisor.
std::int64_t CeilDiv(std::int64_t numerator, std::int64_t divisor) {
  const std::int64_t quotient = numerator / divisor;
  return quotient + (numerator % divisor > 0 ? 1 : 0);
}

std::int64_t Ceil(double value) { return static_cast<std::int64_t>(std::ceil(value)); }

}  // namespace

void LineBody::Edge::Skip(std::int64_t rows) {
  // Each step adds dx to e and takes dy off whenever it turns positive, which keeps e in
  // (-dy, 0]: after n steps it has crossed ceil((e + n dx) / dy) times.
  const std::int64_t total = e + rows * dx;
  const std::int64_t crossings = CeilDiv(total, dy);
  x += rows * step_x + crossings * sign_x;
  e = total - crossings * dy;
}

LineBody::Edge LineBody::VerticalEdge(std::int64_t x) {
  Edge edge;
  edge.x = x;
  return edge;
}

std::int64_t LineBody::BuildEdge(double y0, double k, std::int64_t dx, std::int64_t dy,
                                 std::int64_t xi, std::int64_t yi, bool left, Edge& edge) {
  if (dy < 0) {
    dy = -dy;
    dx = -dx;
    k = -k;
  }
  const std::int64_t y = Ceil(y0);
  // On row y the side crosses x = (k + y dx) / dy. x below is the last column whose centre
  // lies strictly left of that, found in whole numbers: for whole x dy - y dx, comparing with
  // ceil(k) is comparing with k. A right side ends on that column, a left side starts one on.
  const std::int64_t xady = Ceil(k) + y * dx;
  const std::int64_t x = xady <= 0 ? -(-xady / dy) - 1 : (xady - 1) / dy;
  std::int64_t e = xady - x * dy;
  if (dx >= 0) {
    edge.sign_x = 1;
    edge.step_x = dx / dy;
    edge.dx = dx % dy;
  } else {
    edge.sign_x = -1;
    edge.step_x = -(-dx / dy);
    edge.dx = -dx % dy;
    e = dy - e + 1;
  }
  edge.dy = dy;
  edge.x = x + (left ? 1 : 0) + xi;
  edge.e = e - dy;
  return y + yi;
}

LineBody::LineBody(int x0, int y0, int x1, int y1, int width) {
  // Always walked from top to bottom, and left to right on one row.
  if (y1 < y0 || (y1 == y0 && x1 < x0)) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  const std::int64_t half = width >> 1;

  if (dy == 0) {
    // The end columns belong to the caps; a zero-length line has no body.
    top_ = y0 - half;
    end_ = top_ + width;
    left_.upper = VerticalEdge(x0);
    right_.upper = VerticalEdge(std::int64_t{x1} - 1);
    left_.split = right_.split = end_;
  } else if (dx == 0) {
    top_ = y0;
    end_ = y1;
    left_.upper = VerticalEdge(x0 - half);
    right_.upper = VerticalEdge(x0 - half + width - 1);
    left_.split = right_.split = end_;
  } else {
    // The long sides lie half the width across the segment's direction, through the corners
    // (-ya * dy / dx, ya) and its opposite of each end point: computed in doubles exactly as the
    // server does.
    const double l = width / 2.0;
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    const double r = l / length;
    const double ya = -r * static_cast<double>(dx);
    const double k = l * length;
    // The higher corner of each end, where the faces across the ends start.
    const double top_ya = dx > 0 ? ya : -ya;

    Edge upper_long;
    Edge lower_long;
    Edge top_face;
    Edge bottom_face;
    const std::int64_t upper_y = BuildEdge(ya, k, dx, dy, x0, y0, false, upper_long);
    const std::int64_t lower_y = BuildEdge(-ya, -k, dx, dy, x0, y0, true, lower_long);
    const std::int64_t top_y = BuildEdge(top_ya, 0.0, -dy, dx, x0, y0, dx > 0, top_face);
    const std::int64_t bottom_y = BuildEdge(top_ya, 0.0, -dy, dx, x1, y1, dx < 0, bottom_face);
    top_ = top_y;
    end_ = Ceil(-top_ya) + y1;
    if (dx < 0) {
      // Leaning left: the lower long side bounds the left down to the bottom face, the top face
      // bounds the right down to the upper long side.
      left_ = {lower_long, bottom_face, bottom_y};
      right_ = {top_face, upper_long, upper_y};
    } else {
      left_ = {top_face, lower_long, lower_y};
      right_ = {upper_long, bottom_face, bottom_y};
    }
  }
  row_ = top_;
}

void LineBody::SeekSide(Side& side, std::int64_t row) const {
  if (row < side.split) {
    side.upper.Skip(row - top_);
  } else {
    side.lower.Skip(row - side.split);
  }
}

void LineBody::Seek(std::int64_t row) {
  SeekSide(left_, row);
  SeekSide(right_, row);
  row_ = row;
}

Span LineBody::NextRow() {
  Edge& left = row_ < left_.split ? left_.upper : left_.lower;
  Edge& right = row_ < right_.split ? right_.upper : right_.lower;
  const Span span{left.x, right.x};
  left.Step();
  right.Step();
  ++row_;
  return span;
}

}  // namespace kiv::raster
