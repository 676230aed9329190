#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace kiv {

// Settings held in memory only, for tools that set the saver up without touching the user's own.
class MemoryStore final : public SettingsStore {
 public:
  std::optional<std::string> Open() override { return std::nullopt; }
  std::string Get(std::string_view key, std::string_view fallback) const override {
    const auto it = values_.find(std::string(key));
    return it != values_.end() ? it->second : std::string(fallback);
  }
  std::optional<std::string> Save(std::span<const SettingValue> values) override {
    for (const SettingValue& value : values) values_[std::string(value.key)] = value.text;
    return std::nullopt;
  }
  std::string Location() const override { return "memory"; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace kiv
