#include "startup/main.h"

#include "saver/saver_window.h"
#include "settings/settings_dialog.h"
#include "startup/hosted_arguments.h"
#include "startup/hosted_start.h"

namespace kiv {
namespace {

constexpr int kFailure = 1;

int RunSaver(Platform& platform) {
  platform.ShowCursor(false);

  SaverSurface* const surface = platform.CreateSaverSurface();
  if (surface == nullptr) {
    platform.ShowCursor(true);
    return kFailure;
  }
  SaverWindow window(*surface, platform.Random(), platform.Settings(), platform);
  const LoadOutcome loaded = window.Load(surface->Screen());
  if (loaded.error) {
    // A failed first-run write is beside the point when the saver cannot run at all.
    platform.ShowCursor(true);
    platform.Report(*loaded.error);
    return kFailure;
  }
  if (loaded.warning) platform.Report(*loaded.warning);

  // The window covers the screen's own pixels, whatever size it was made with.
  surface->PlaceTopmost(0, 0, window.State().ScreenWidth, window.State().ScreenHeight);
  return platform.RunSaverEvents(window);
}

int RunSettings(Platform& platform) {
  SettingsDialog dialog(platform.Settings());
  return platform.ShowSettingsDialog(dialog);
}

}  // namespace

StartMode ModeOf(std::string_view argument_text) {
  if (argument_text == "/c" || argument_text == "/C" || argument_text.empty()) {
    return StartMode::kSettings;
  }
  if (argument_text == "/s" || argument_text == "/S") return StartMode::kSaver;
  return StartMode::kNothing;
}

int Main(Platform& platform) {
  // A host's start is known by its first argument, which no other start has.
  if (SaverHosting* const hosting = platform.Hosting()) {
    const auto host_window = hosting->Environment(kHostWindowVariable);
    if (const auto start = ParseHostedStart(hosting->Arguments(), host_window)) {
      if (!start->error) return RunHosted(platform, *hosting, start->options);
      platform.Report(*start->error);
      return kFailure;
    }
  }

  const StartMode mode = ModeOf(platform.ArgumentText());
  // Arguments it does not know end the program before it claims or reads anything.
  if (mode == StartMode::kNothing) return 0;
  if (platform.PreviousInstance()) return 0;
  if (const auto error = platform.Settings().Open()) {
    platform.Report(*error);
    return kFailure;
  }
  return mode == StartMode::kSaver ? RunSaver(platform) : RunSettings(platform);
}

}  // namespace kiv
