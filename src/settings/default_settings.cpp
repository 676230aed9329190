#include "settings/default_settings.h"

#include <array>

#include "settings/setting_keys.h"

namespace kiv {

std::optional<std::string> WriteDefaultSettings(SettingsStore& store) {
  static constexpr std::array<SettingValue, 7> kDefaults{{
      {kLineWidthKey, "10"},
      {kRStepKey, "11"},
      {kGStepKey, "13"},
      {kBStepKey, "17"},
      {kMoveOnKey, "1"},
      {kDrawModeKey, "1"},
      {kInitKey, kInitializedMark},
  }};
  return store.Save(kDefaults);
}

}  // namespace kiv
