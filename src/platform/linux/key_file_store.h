#pragma once

#include <glib.h>

#include <memory>
#include <string>

#include "platform/settings_store.h"

namespace kiv::linux_desktop {

// The settings as one group of a GLib key file, written whole and atomically on every save, with
// other keys, groups and comments kept.
class KeyFileStore final : public SettingsStore {
 public:
  KeyFileStore(std::string path, std::string group);

  std::optional<std::string> Open() override;
  std::string Get(std::string_view key, std::string_view fallback) const override;
  std::optional<std::string> Save(std::span<const SettingValue> values) override;
  std::string Location() const override { return path_; }

 private:
  struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
  };

  std::string path_;
  std::string group_;
  std::unique_ptr<GKeyFile, KeyFileFree> file_;
  bool opened_ = false;
};

}  // namespace kiv::linux_desktop
