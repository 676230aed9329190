#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace kiv {

// Stores the first-run defaults of all seven settings, overwriting what is there. On failure,
// nothing is written and the store's message comes back.
std::optional<std::string> WriteDefaultSettings(SettingsStore& store);

// The seven settings the first run stores, in the order it stores them.
std::span<const SettingValue> DefaultSettings();

// The text the first run stores under `key`; empty for a key it does not store.
std::string_view DefaultSettingText(std::string_view key);

}  // namespace kiv
