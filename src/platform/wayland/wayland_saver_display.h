#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/display_choice.h"
#include "platform/linux/saver_display.h"
#include "platform/random_source.h"

namespace kiv::wayland {

// The saver on a Wayland compositor: an overlay surface on every output, each with its own run
// of figures, paced by the compositor's frames.
class WaylandSaverDisplay : public linux_desktop::SaverDisplay {
 public:
  // Puts a surface on every output and waits until the compositor has sized them all; false,
  // with `problem` saying why, when the saver cannot be shown.
  virtual bool CoverOutputs(std::string& problem) = 0;
};

// Connects to the compositor that WAYLAND_DISPLAY or WAYLAND_SOCKET names (the default one
// without them) and tells in `reach` what it offers; the saver's display on it when it offers
// the layer shell. The figures take their draws from `random`; `report` tells the user why the
// saver had to stop once it runs.
std::unique_ptr<WaylandSaverDisplay> ConnectWaylandSaver(
    RandomSource& random, std::function<void(std::string_view)> report,
    linux_desktop::WaylandReach& reach);

}  // namespace kiv::wayland
