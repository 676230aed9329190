#include "startup/main.h"

#include "saver/rounding.h"
#include "saver/saver_window.h"
#include "settings/settings_dialog.h"

namespace kiv {
namespace {

constexpr int kFailure = 1;

int RunSaver(Platform& platform) {
  if (const auto error = platform.Settings().Open()) {
    platform.ReportError(*error);
    return kFailure;
  }
  platform.ShowCursor(false);

  SaverSurface* const surface = platform.CreateSaverSurface();
  if (surface == nullptr) {
    platform.ShowCursor(true);
    return kFailure;
  }
  SaverWindow window(*surface, platform.Random(), platform.Settings(), platform);
  const ScreenMetrics screen = surface->Screen();
  const LoadOutcome loaded = window.Load(screen);
  if (loaded.warning) platform.ReportError(*loaded.warning);
  if (loaded.error) {
    platform.ShowCursor(true);
    platform.ReportError(*loaded.error);
    return kFailure;
  }

  const auto width =
      static_cast<float>(screen.width_twips) / static_cast<float>(screen.twips_per_pixel_x);
  const auto height =
      static_cast<float>(screen.height_twips) / static_cast<float>(screen.twips_per_pixel_y);
  surface->PlaceTopmost(0, 0, *RoundToInt<int>(width), *RoundToInt<int>(height));
  return platform.RunSaverEvents(window);
}

int RunSettings(Platform& platform) {
  if (const auto error = platform.Settings().Open()) {
    platform.ReportError(*error);
    return kFailure;
  }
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
  if (platform.PreviousInstance()) return 0;
  switch (ModeOf(platform.ArgumentText())) {
    case StartMode::kSettings:
      return RunSettings(platform);
    case StartMode::kSaver:
      return RunSaver(platform);
    case StartMode::kNothing:
      break;
  }
  return 0;
}

}  // namespace kiv
