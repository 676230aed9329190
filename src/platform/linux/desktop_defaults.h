#pragma once

#include <cstdint>

#include "platform/colour.h"

// What the saver's windows look like on every Linux display before the settings say otherwise.

namespace kiv::linux_desktop {

// The window's background before a mode sets one: the light grey of the desktop's own windows.
inline constexpr Colour kDefaultBackground = Rgb(0xF6, 0xF5, 0xF4);

// Twips per pixel that the forms runtime reports: the displays state sizes in pixels.
inline constexpr std::int32_t kTwipsPerPixel = 15;

}  // namespace kiv::linux_desktop
