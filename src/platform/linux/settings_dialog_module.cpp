#include "platform/linux/settings_dialog_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "settings/quoted.h"

namespace kiv::linux_desktop {
namespace {

// Where the module is, relative to the program's own folder: beside it in the build tree, or in
// the installed library folder (KIV_DIALOG_MODULE_FROM_BINDIR, set when the build is
// configured).
std::filesystem::path ModulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : program.parent_path();
  const std::filesystem::path beside = folder / KIV_DIALOG_MODULE_NAME;
  if (access(beside.c_str(), F_OK) == 0) return beside;
  return (folder / KIV_DIALOG_MODULE_FROM_BINDIR).lexically_normal();
}

}  // namespace

int RunSettingsDialogModule(SettingsDialog& dialog, std::string& problem) {
  const std::filesystem::path path = ModulePath();
  // Kept loaded until the process ends: GTK cannot be unloaded once it has started.
  void* const module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    problem = "cannot show the settings dialog: cannot load its module " + Quoted(path.string()) +
              ": " + dlerror();
    return 1;
  }
  auto* const entry =
      reinterpret_cast<SettingsDialogEntry*>(dlsym(module, kSettingsDialogEntryName));
  if (entry == nullptr) {
    problem = "cannot show the settings dialog: the module " + Quoted(path.string()) +
              " has no entry " + kSettingsDialogEntryName + ".";
    return 1;
  }
  return entry(dialog, problem);
}

}  // namespace kiv::linux_desktop
