#include "startup/hosted_start.h"

#include "saver/hosted_saver.h"
#include "settings/default_settings.h"
#include "settings/number_text.h"
#include "settings/setting_keys.h"
#include "settings/stored_number.h"

namespace kiv {
namespace {

constexpr int kFailure = 1;

int Fail(Platform& platform, const std::string& problem) {
  platform.Report(problem);
  return kFailure;
}

// The command line's value when it gives one, else the setting as the saver would read it. On a
// store the saver has never run on, that is the default its first run would write first; a
// hosted run writes nothing, so it takes the default without storing it.
std::optional<std::int16_t> Setting(std::optional<std::int16_t> given, const SettingsStore& store,
                                    std::string_view key, std::string& problem) {
  if (given) return given;
  if (store.Get(kInitKey, kMissingText) != kInitializedMark) {
    return NumberTextToInt16(DefaultSettingText(key));
  }
  return ReadStoredNumber(store, key, problem);
}

}  // namespace

int RunHosted(Platform& platform, SaverHosting& hosting, const HostedOptions& options) {
  SettingsStore& store = platform.Settings();
  if (const auto error = store.Open()) return Fail(platform, *error);
  std::string problem;
  const auto pen_width = Setting(options.line_width, store, kLineWidthKey, problem);
  if (!pen_width) return Fail(platform, problem);
  const auto draw_mode = Setting(options.draw_mode, store, kDrawModeKey, problem);
  if (!draw_mode) return Fail(platform, problem);

  HostWindow* const window = hosting.OpenHostWindow(options.window, problem);
  if (window == nullptr) return Fail(platform, problem);
  HostedSaver saver(*window, platform.Random(), *pen_width, *draw_mode);
  if (const auto error = saver.Fit(window->Size())) return Fail(platform, *error);
  if (const auto stopped = hosting.RunHostedFigures(saver, options.delay)) {
    return Fail(platform, *stopped);
  }
  return 0;
}

}  // namespace kiv
