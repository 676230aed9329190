#pragma once

#include <memory>
#include <string>

#include "platform/linux/saver_display.h"

namespace kiv::x11 {

// The saver on the X display that DISPLAY names; nothing, with `problem` saying why, when there
// is none or it cannot show the saver's colours.
std::unique_ptr<linux_desktop::SaverDisplay> OpenX11SaverDisplay(std::string& problem);

}  // namespace kiv::x11
