#pragma once

#include <string>

namespace kiv::wayland {

// libwayland writes its own complaints to stderr; the saver takes them instead, so that a problem
// reaches the user once, in the saver's own one-line report that names it.
void TakeClientLog();
// What libwayland last complained of, on one line; empty when it has said nothing.
std::string LastClientComplaint();

}  // namespace kiv::wayland
