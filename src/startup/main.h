#pragma once

#include <string_view>

#include "platform/platform.h"

namespace kiv {

enum class StartMode { kSettings, kSaver, kNothing };

// What the argument text asks for; the comparison is exact and case-sensitive.
StartMode ModeOf(std::string_view argument_text);

// The program: drawing for a screen saver host when the platform has hosts and the arguments
// start as a host's do; otherwise the settings dialog, the saver, or nothing, by the argument
// text. The exit status.
int Main(Platform& platform);

}  // namespace kiv
