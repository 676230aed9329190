#pragma once

#include <string>

namespace kiv::x11 {

// The user's settings folder for this program: $XDG_CONFIG_HOME/KivR100, or ~/.config/KivR100.
std::string SettingsFolder();

// The file whose lock marks a running instance: in $XDG_RUNTIME_DIR, which only the user can
// write to, or else in the user's own settings folder.
std::string InstanceLockPath();

// Creates the folder and any missing parents, each readable only by the user. Returns false with
// errno set when it cannot.
bool MakeUserFolder(const std::string& path);

}  // namespace kiv::x11
