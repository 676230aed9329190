#pragma once

#include <string>

#include "settings/settings_dialog.h"

namespace kiv::gtk {

// Shows the settings dialog with GTK until OK, Cancel or the close box ends it. Returns the exit
// status; when the dialog cannot be shown at all, `problem` says why.
int RunGtkSettingsDialog(SettingsDialog& dialog, std::string& problem);

}  // namespace kiv::gtk
