// The entry of the settings dialog module, the only symbol the module shows.
#include "platform/x11/gtk_settings_dialog.h"
#include "platform/x11/settings_dialog_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int kiv_run_settings_dialog(
    kiv::SettingsDialog& dialog, std::string& problem) {
  return kiv::x11::RunGtkSettingsDialog(dialog, problem);
}

// The loader calls the entry through this type: a change of either breaks the build.
static_assert(std::is_same_v<decltype(kiv_run_settings_dialog), kiv::x11::SettingsDialogEntry>);
