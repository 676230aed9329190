#pragma once

#include <windows.h>

#include <string>

#include "settings/settings_dialog.h"

namespace kiv::win32 {

// Shows the settings dialog box modally until OK or ｷｬﾝｾﾙ closes it; the exit status. When the
// box cannot be shown, `problem` says why.
int RunSettingsDialogBox(HINSTANCE instance, SettingsDialog& dialog, std::string& problem);

}  // namespace kiv::win32
