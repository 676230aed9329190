#pragma once

#include "platform/dialog_controls.h"
#include "platform/settings_store.h"

namespace kiv {

enum class DialogClose { kStayOpen, kClose };

// The logic of the settings dialog; the platform shows the controls and calls these handlers.
class SettingsDialog {
 public:
  explicit SettingsDialog(SettingsStore& store) : store_(store) {}

  // Fills the controls from the store.
  void Load(DialogControls& controls);
  // Checks the width, saves both settings and closes; or says what is wrong and stays open. Into a
  // store the saver has never run on, the first run's defaults are saved with them.
  DialogClose OkClick(DialogControls& controls);
  // Closes without saving.
  DialogClose CancelClick() { return DialogClose::kClose; }

 private:
  SettingsStore& store_;
};

}  // namespace kiv
