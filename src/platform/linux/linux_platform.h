#pragma once

#include <memory>
#include <string>

#include "platform/linux/instance_lock.h"
#include "platform/linux/key_file_store.h"
#include "platform/linux/saver_display.h"
#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "platform/x11/x11_hosting.h"

namespace kiv::linux_desktop {

// The program's services on a Linux desktop: the saver on the display the session offers, GTK
// for the dialog (a module loaded when it opens), a key file for the settings, a file lock for
// the single instance, and the X screen saver hosts' windows.
class LinuxPlatform final : public Platform {
 public:
  LinuxPlatform(int argc, char** argv);

  bool PreviousInstance() override;
  std::string ArgumentText() const override { return argument_text_; }
  SettingsStore& Settings() override { return settings_; }
  RandomSource& Random() override { return random_; }
  void ShowCursor(bool show) override;

  SaverSurface* CreateSaverSurface() override;
  int RunSaverEvents(SaverWindow& window) override;
  int ShowSettingsDialog(SettingsDialog& dialog) override;

  void Report(std::string_view message) override;

  SaverHosting* Hosting() override { return &hosting_; }

 private:
  // The saver on the display the session offers; nothing, with `problem` saying why, without one.
  std::unique_ptr<SaverDisplay> OpenSaverDisplay(std::string& problem);

  std::string argument_text_;
  InstanceLock lock_;
  KeyFileStore settings_;
  SeededRandom random_;
  int cursor_count_ = 0;  // the pointer shows while this is at least 0
  std::unique_ptr<SaverDisplay> display_;
  x11::X11Hosting hosting_;
};

}  // namespace kiv::linux_desktop
