#pragma once

#include <string>

#include "settings/settings_dialog.h"

namespace kiv::linux_desktop {

// The settings dialog lives in a module of its own, loaded only when the dialog opens, so that
// the saver starts without GTK and the libraries it brings.

// The module's one exported function: runs the dialog; returns the exit status and, when the
// dialog cannot be shown at all, says why in `problem`.
using SettingsDialogEntry = int(SettingsDialog& dialog, std::string& problem);
inline constexpr char kSettingsDialogEntryName[] = "kiv_run_settings_dialog";

// Loads the module and runs the dialog from it; a module that is missing or cannot be loaded
// gives status 1 and `problem` names it.
int RunSettingsDialogModule(SettingsDialog& dialog, std::string& problem);

}  // namespace kiv::linux_desktop
