/*
 * Shows nothing: it sets `problem` and returns status 1, leaving the dialog object untouched.
 */
#include "platform/x11/gtk_settings_dialog.h"

namespace kiv::x11 {

int RunGtkSettingsDialog(SettingsDialog&, std::string& problem) {
  problem = "the settings dialog is not built yet";
  return 1;
}

}  // namespace kiv::x11
