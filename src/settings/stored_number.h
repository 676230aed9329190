#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace kiv {

// A numeric setting as the saver reads it: the stored text (a missing key reads as 1) as a
// signed 16-bit number. Nothing when the text is not one, with `error` naming the key, the text
// and where it is stored.
std::optional<std::int16_t> ReadStoredNumber(const SettingsStore& store, std::string_view key,
                                             std::string& error);

}  // namespace kiv
