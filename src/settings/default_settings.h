#pragma once

#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace kiv {

// Stores the first-run defaults of all seven settings, overwriting what is there. On failure,
// nothing is written and the store's message comes back.
std::optional<std::string> WriteDefaultSettings(SettingsStore& store);

}  // namespace kiv
