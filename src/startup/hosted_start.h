#pragma once

#include "platform/platform.h"
#include "startup/hosted_arguments.h"

namespace kiv {

// Draws the saver's figures in a host's window until the host ends them. The host owns the
// screen and the input and starts one copy per monitor, so this takes no lock, writes no
// settings and answers no key or pointer. The exit status.
int RunHosted(Platform& platform, SaverHosting& hosting, const HostedOptions& options);

}  // namespace kiv
