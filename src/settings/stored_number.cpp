/*
 * Turns a setting's stored text into a 16-bit number or an error message.
 */
#include "settings/stored_number.h"

#include "settings/number_text.h"
#include "settings/quoted.h"
#include "settings/setting_keys.h"

namespace kiv {

std::optional<std::int16_t> ReadStoredNumber(const SettingsStore& store, std::string_view key,
                                             std::string& error) {
  const std::string text = store.Get(key, kMissingText);
  // Halves round to even before the range check: "2.5" gives 2, "32767.5" becomes 32768 and is
  // refused.
  const auto number = NumberTextToInt16(text);
  if (!number) {
    error = "the setting \"" + std::string(key) + "\" = " + Quoted(text) + " in " +
            store.Location() + " is not a number from -32768 to 32767.";
  }
  return number;
}

}  // namespace kiv
