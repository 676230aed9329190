// The entry of the settings dialog module, the only symbol the module shows.
#include "platform/gtk/gtk_settings_dialog.h"
#include "platform/linux/settings_dialog_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int kiv_run_settings_dialog(
    kiv::SettingsDialog& dialog, std::string& problem) {
  return kiv::gtk::RunGtkSettingsDialog(dialog, problem);
}

// The loader calls the entry through this type: a change of either breaks the build.
static_assert(
    std::is_same_v<decltype(kiv_run_settings_dialog), kiv::linux_desktop::SettingsDialogEntry>);
