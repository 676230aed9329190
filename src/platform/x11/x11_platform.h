#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "platform/x11/instance_lock.h"
#include "platform/x11/key_file_store.h"
#include "platform/x11/x11_hosting.h"
#include "platform/x11/x11_saver_window.h"

namespace kiv::x11 {

// The program's services on a Linux desktop: Xlib for the saver, GTK for the dialog (a module
// loaded when it opens), a GLib key file for the settings and a file lock for the single instance.
class X11Platform final : public Platform {
 public:
  X11Platform(int argc, char** argv);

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
  std::string argument_text_;
  InstanceLock lock_;
  KeyFileStore settings_;
  SeededRandom random_;
  int cursor_count_ = 0;  // the pointer shows while this is at least 0
  std::unique_ptr<X11SaverWindow> saver_;
  X11Hosting hosting_;
};

}  // namespace kiv::x11
