#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/saver_display.h"
#include "platform/random_source.h"

namespace kiv::gnome {

// The saver as GNOME Shell's kivsaver extension starts it: a fullscreen window on every output
// of the shell's compositor, which the shell keeps above everything while it holds the keyboard
// and the pointer and passes their events on through standard input. Nothing, with `problem`
// saying why, when the windows cannot be made.
std::unique_ptr<linux_desktop::SaverDisplay> OpenGnomeShellSaver(
    RandomSource& random, std::function<void(std::string_view)> report, std::string& problem);

}  // namespace kiv::gnome
