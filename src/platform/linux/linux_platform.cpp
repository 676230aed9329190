/*
 * Joins the services the program asks of its platform to their Linux counterparts.
 * CreateSaverSurface opens a display and keeps it in display_, on which RunSaverEvents and the
 * returned surface depend. Pointer visibility is counted apart from the display, so requests made
 * before it opens still take effect. Failures to open a display or the dialog come back as text
 * and go to stderr through Report.
 */
#include "platform/linux/linux_platform.h"

#include <cstdio>

#include "platform/gnome/gnome_shell_saver.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/settings_dialog_module.h"
#include "platform/linux/user_folders.h"
#include "platform/wayland/wayland_saver_display.h"
#include "platform/x11/x11_saver_display.h"
#include "settings/setting_keys.h"

namespace kiv::linux_desktop {

LinuxPlatform::LinuxPlatform(int argc, char** argv)
    : settings_(SettingsFolder() + "/settings.ini", std::string(kSection)), hosting_(argc, argv) {
  // Starting at 1 leaves out the program name; the arguments "a" and "b" become "a b".
  for (int i = 1; i < argc; ++i) {
    if (i > 1) argument_text_ += ' ';
    argument_text_ += argv[i];
  }
}

bool LinuxPlatform::PreviousInstance() {
  std::string problem;
  switch (lock_.Take(InstanceLockPath(), problem)) {
    case InstanceLock::Result::kTaken:
      return false;
    case InstanceLock::Result::kHeldByAnother:
      return true;
    case InstanceLock::Result::kUnavailable:
      break;
    case InstanceLock::Result::kSettingsFolderUnusable:
      // Reading or writing the settings reports the folder's fault, once.
      return false;
  }
  // Without a lock a second instance could start; that is better than no saver at all.
  Report("cannot take the instance lock " + problem + "; going on without it.");
  return false;
}

void LinuxPlatform::ShowCursor(bool show) {
  // Requests add up: from 0, two hides give -2, and the pointer returns only after two shows.
  cursor_count_ += show ? 1 : -1;
  if (display_) display_->SetCursorVisible(cursor_count_ >= 0);
}

SaverSurface* LinuxPlatform::CreateSaverSurface() {
  std::string problem;
  display_ = OpenSaverDisplay(problem);
  if (!display_) {
    Report(problem);
    return nullptr;
  }
  display_->SetCursorVisible(cursor_count_ >= 0);
  // display_ keeps ownership, so this pointer holds only until display_ is replaced or destroyed.
  return &display_->Surface();
}

std::unique_ptr<SaverDisplay> LinuxPlatform::OpenSaverDisplay(std::string& problem) {
  std::unique_ptr<wayland::WaylandSaverDisplay> wayland;
  const DisplayChoice choice = ChooseDisplay(ReadDisplayEnvironment(), [&] {
    WaylandReach reach;
    // The connection made while probing is kept outside the lambda, so choosing Wayland goes on
    // with it below instead of connecting again.
    wayland = wayland::ConnectWaylandSaver(
        random_, [this](std::string_view message) { Report(message); }, reach);
    return reach;
  });
  if (!choice.system) {
    problem = choice.problem;
    return nullptr;
  }
  if (*choice.system == DisplaySystem::kX11) return x11::OpenX11SaverDisplay(problem);
  if (*choice.system == DisplaySystem::kGnomeShell) {
    return gnome::OpenGnomeShellSaver(
        random_, [this](std::string_view message) { Report(message); }, problem);
  }
  if (!wayland->CoverOutputs(problem)) return nullptr;
  return wayland;
}

// Needs a successful CreateSaverSurface first, as display_ is null until then.
int LinuxPlatform::RunSaverEvents(SaverWindow& window) { return display_->RunEvents(window); }

int LinuxPlatform::ShowSettingsDialog(SettingsDialog& dialog) {
  std::string problem;
  const int status = RunSettingsDialogModule(dialog, problem);
  if (!problem.empty()) Report(problem);
  return status;
}

void LinuxPlatform::Report(std::string_view message) {
  // A string_view need not end in a null character, so its length is passed as the precision.
  std::fprintf(stderr, "kivsaver: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace kiv::linux_desktop
