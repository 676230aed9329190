#pragma once

#include <string>

#include "platform/linux/unique_fd.h"

namespace kiv::linux_desktop {

// The user's settings folder for this program: $XDG_CONFIG_HOME/KivR100, or ~/.config/KivR100.
std::string SettingsFolder();

// The file whose lock marks a running instance: in $XDG_RUNTIME_DIR when that is a real folder
// of the user's that nobody else may write to, or else in the user's own settings folder.
std::string InstanceLockPath();

// Opens the folder, creating it and any missing parents one at a time, each readable only by the
// user. A link on the way is followed only when the user or root owns it: one that another user
// planted in place of a missing folder would make us create our folders where they choose. On
// failure returns no descriptor and sets `problem` to a message naming the folder.
UniqueFd OpenUserFolder(const std::string& path, std::string& problem);

}  // namespace kiv::linux_desktop
