#pragma once

#include <cstdint>

namespace kiv {

// A colour as the saver composes it: red + 256 x green + 65536 x blue, each 0 to 255.
using Colour = std::int32_t;

constexpr Colour Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);

constexpr std::int32_t RedOf(Colour c) { return c & 0xFF; }
constexpr std::int32_t GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr std::int32_t BlueOf(Colour c) { return (c >> 16) & 0xFF; }

}  // namespace kiv
