#pragma once

#include "platform/platform.h"
#include "saver/saver_window.h"

namespace kiv::linux_desktop {

// One Linux display system's full-screen saver: the surface the saver draws on, the pointer
// over it and the loop that feeds it timer ticks, keys and pointer motion.
class SaverDisplay {
 public:
  virtual ~SaverDisplay() = default;

  virtual SaverSurface& Surface() = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  // Runs the saver until an event ends it; the exit status.
  virtual int RunEvents(SaverWindow& window) = 0;
};

}  // namespace kiv::linux_desktop
