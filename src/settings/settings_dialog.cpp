#include "settings/settings_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

#include "settings/default_settings.h"
#include "settings/number_text.h"
#include "settings/quoted.h"
#include "settings/setting_keys.h"

namespace kiv {

void SettingsDialog::Load(DialogControls& controls) {
  for (int width = 1; width <= 100; ++width) controls.AddLineWidthItem(std::to_string(width));
  controls.SetLineWidthText(store_.Get(kLineWidthKey, kMissingText));

  // A mode that is not a number leaves the normal mode selected, so the user can repair it.
  const std::optional<std::int16_t> mode =
      NumberTextToInt16(store_.Get(kDrawModeKey, kMissingText));
  if (mode == 1) {
    controls.SelectNormalDraw();
  } else if (mode == 2) {
    controls.SelectAbnormalDraw();
  }
}

DialogClose SettingsDialog::OkClick(DialogControls& controls) {
  std::int16_t mode = 0;
  if (controls.NormalDrawSelected()) {
    mode = 1;
  } else if (controls.AbnormalDrawSelected()) {
    mode = 2;
  }

  const std::string typed = controls.LineWidthText();
  const std::optional<std::int32_t> width = RoundNumberText(typed);
  if (!width) {
    controls.ShowProblem("The line width " + Quoted(typed) +
                         " is not a number. Type a width from 1 to 500 pixels.");
    return DialogClose::kStayOpen;
  }
  if (*width < 1) {
    controls.SetLineWidthText("1");
  } else if (*width > 500) {
    controls.SetLineWidthText("500");
  }

  const std::string width_text = controls.LineWidthText();
  const std::string mode_text = std::to_string(mode);
  std::vector<SettingValue> values{{kLineWidthKey, width_text}, {kDrawModeKey, mode_text}};
  if (store_.Get(kInitKey, kMissingText) != kInitializedMark) {
    // The saver's first run would replace these two with its defaults. Storing its defaults now,
    // with the user's two in their place, leaves the store as that run plus this save would, so
    // the saver keeps the choice; one save, so a failure leaves the store as it was.
    values.assign(DefaultSettings().begin(), DefaultSettings().end());
    for (SettingValue& value : values) {
      if (value.key == kLineWidthKey) value.text = width_text;
      if (value.key == kDrawModeKey) value.text = mode_text;
    }
  }
  if (const auto error = store_.Save(values)) {
    controls.ShowProblem("The settings could not be saved: " + *error);
    return DialogClose::kStayOpen;
  }
  return DialogClose::kClose;
}

}  // namespace kiv
