/*
 * One constant table feeds the first-run write, the span for callers and the lookup by key, so the
 * three cannot disagree.
 */
#include "settings/default_settings.h"

#include <array>

#include "settings/setting_keys.h"

namespace kiv {
namespace {

constexpr std::array<SettingValue, 7> kDefaults{{
    {kLineWidthKey, "10"},
    {kRStepKey, "11"},
    {kGStepKey, "13"},
    {kBStepKey, "17"},
    {kMoveOnKey, "1"},
    {kDrawModeKey, "1"},
    {kInitKey, kInitializedMark},
}};

}  // namespace

// The span views static storage, so it stays valid after the call.
std::span<const SettingValue> DefaultSettings() { return kDefaults; }

std::optional<std::string> WriteDefaultSettings(SettingsStore& store) {
  return store.Save(kDefaults);
}

std::string_view DefaultSettingText(std::string_view key) {
  for (const SettingValue& value : kDefaults) {
    if (value.key == key) return value.text;
  }
  return {};
}

}  // namespace kiv
