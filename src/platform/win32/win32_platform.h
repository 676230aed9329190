#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "platform/win32/gdi_saver_window.h"
#include "platform/win32/instance_mutex.h"
#include "platform/win32/registry_store.h"

namespace kiv::win32 {

// The program's services on Windows: GDI for the saver, a dialog box for the settings, the
// user's registry for the stored values and a named mutex for the single instance.
class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);

  bool PreviousInstance() override;
  std::string ArgumentText() const override;
  SettingsStore& Settings() override { return settings_; }
  RandomSource& Random() override { return random_; }
  void ShowCursor(bool show) override;

  SaverSurface* CreateSaverSurface() override;
  int RunSaverEvents(SaverWindow& window) override;
  int ShowSettingsDialog(SettingsDialog& dialog) override;

  void Report(std::string_view message) override;

 private:
  HINSTANCE instance_;
  InstanceMutex mutex_;
  RegistryStore settings_;
  SeededRandom random_;
  int cursor_count_ = 0;  // the cursor shows while this is at least 0
  std::unique_ptr<GdiSaverWindow> saver_;
};

}  // namespace kiv::win32
