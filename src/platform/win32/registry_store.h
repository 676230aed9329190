#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace kiv::win32 {

// The settings as text values (REG_SZ) of one registry key, read once when opened. Only the
// values the program reads must be text; others are kept as they are. A save writes its values
// one by one and puts back the earlier ones when a write fails.
class RegistryStore final : public SettingsStore {
 public:
  // `root_name` is how the user knows `root`, such as "HKEY_CURRENT_USER".
  RegistryStore(HKEY root, std::string root_name, std::string path);

  std::optional<std::string> Open() override;
  std::string Get(std::string_view key, std::string_view fallback) const override;
  std::optional<std::string> Save(std::span<const SettingValue> values) override;
  std::string Location() const override { return root_name_ + "\\" + path_; }

 private:
  std::optional<std::string> ReadValues(HKEY key);
  // Puts the first `count` values back as they were read; false when that failed too.
  bool Restore(HKEY key, std::span<const SettingValue> values, std::size_t count);

  HKEY root_;
  std::string root_name_;
  std::string path_;
  // Windows matches value names whatever their case; so does this map, for ASCII names.
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, std::string, NameLess> values_;
  // Values that are no setting's text, which the program never reads: their kind and data as
  // read, unless they were too long to keep whole.
  struct RawValue {
    DWORD type;
    std::vector<BYTE> data;
    bool whole;
  };
  std::map<std::string, RawValue, NameLess> others_;
  bool opened_ = false;
};

}  // namespace kiv::win32
