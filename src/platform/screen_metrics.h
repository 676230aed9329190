#pragma once

#include <cstdint>

namespace kiv {

// The screen's size as the forms runtime states it: twips, and twips per pixel on each axis.
struct ScreenMetrics {
  std::int32_t width_twips = 0;
  std::int32_t height_twips = 0;
  std::int32_t twips_per_pixel_x = 15;
  std::int32_t twips_per_pixel_y = 15;
};

}  // namespace kiv
