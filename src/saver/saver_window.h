#pragma once

#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "platform/screen_metrics.h"
#include "platform/settings_store.h"
#include "saver/saver_state.h"

namespace kiv {

enum class SaverEnd { kNo, kYes };

struct TimerControl {
  int Interval = 9999;  // milliseconds
  bool Enabled = false;
};

struct LoadOutcome {
  // Why the stored settings cannot be used; the store is then unchanged and nothing is drawn.
  std::optional<std::string> error;
  // A first-run write that failed: the saver goes on with what it reads.
  std::optional<std::string> warning;
};

// The saver's window: its state, its set-up and its answers to the timer, keys and the mouse.
class SaverWindow {
 public:
  SaverWindow(Canvas& canvas, RandomSource& random, SettingsStore& store, CursorControl& cursor)
      : canvas_(canvas), random_(random), store_(store), cursor_(cursor) {}

  // Sets up the state, the drawing properties, the first-run settings and the timer.
  LoadOutcome Load(const ScreenMetrics& screen);

  // One timer tick: one whole figure.
  void Timer1Timer();
  // Any key ends the saver.
  SaverEnd KeyDown();
  // Ends the saver once the pointer has left both the row and the column where it was first seen.
  SaverEnd MouseMove(float x, float y);

  const TimerControl& Timer1() const { return timer1_; }
  const SaverState& State() const { return state_; }

 private:
  SaverEnd ShowCursorAndEnd();

  Canvas& canvas_;
  RandomSource& random_;
  SettingsStore& store_;
  CursorControl& cursor_;
  SaverState state_;
  TimerControl timer1_;

  float LastMouseX = 0;
  float LastMouseY = 0;
  bool MouseSeen = false;
};

}  // namespace kiv
