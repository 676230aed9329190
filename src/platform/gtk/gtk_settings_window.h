#pragma once

#include <gtk/gtk.h>

namespace kiv::gtk {

// The caption of the settings dialog and of its message boxes; tests find the window by it.
inline constexpr char kSettingsTitle[] = "ﾊﾟﾐﾛの設定";

// The settings dialog's top-level window and the widgets its handlers work with.
struct GtkSettingsWindow {
  GtkWindow* window;
  GtkComboBoxText* line_width;
  GtkToggleButton* normal_draw;
  GtkToggleButton* abnormal_draw;
  GtkButton* ok;
  GtkButton* cancel;
};

// Builds the dialog, not yet shown: the width field and the mode frame above OK and ｷｬﾝｾﾙ, with
// Enter bound to OK and Escape to ｷｬﾝｾﾙ.
GtkSettingsWindow BuildSettingsWindow();

}  // namespace kiv::gtk
