#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kiv {

struct SettingValue {
  std::string_view key;
  std::string_view text;
};

// The per-user settings of one application section, held as text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Reads the stored settings. On failure returns a message that names the store and says what
  // is wrong; the store is then left exactly as it was and must not be written.
  virtual std::optional<std::string> Open() = 0;
  // The stored text, or `fallback` when the key is missing.
  virtual std::string Get(std::string_view key, std::string_view fallback) const = 0;
  // Writes all values at once: either every value is stored or, with a message returned, none.
  virtual std::optional<std::string> Save(std::span<const SettingValue> values) = 0;
  // Where the settings live, as the user would look for them.
  virtual std::string Location() const = 0;
};

}  // namespace kiv
