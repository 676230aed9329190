#include "platform/gtk/gtk_dialog_controls.h"

#include <memory>
#include <string>

namespace kiv::gtk {
namespace {

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

// The text as GTK can show it: any bytes that are not UTF-8 replaced by U+FFFD.
std::unique_ptr<gchar, GFree> ValidText(std::string_view text) {
  return std::unique_ptr<gchar, GFree>(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

}  // namespace

GtkEntry* GtkDialogControls::LineWidthEntry() const {
  return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widgets_.line_width)));
}

void GtkDialogControls::AddLineWidthItem(std::string_view text) {
  gtk_combo_box_text_append_text(widgets_.line_width, std::string(text).c_str());
}

std::string GtkDialogControls::LineWidthText() const {
  return gtk_entry_get_text(LineWidthEntry());
}

void GtkDialogControls::SetLineWidthText(std::string_view text) {
  // A stored width need not be UTF-8, and GTK warns each time it lays out such text. What is not
  // UTF-8 is shown as U+FFFD: the text shown is no number, so OK answers it with the usual
  // message instead of saving it.
  gtk_entry_set_text(LineWidthEntry(), ValidText(text).get());
}

bool GtkDialogControls::NormalDrawSelected() const {
  return gtk_toggle_button_get_active(widgets_.normal_draw) != FALSE;
}

bool GtkDialogControls::AbnormalDrawSelected() const {
  return gtk_toggle_button_get_active(widgets_.abnormal_draw) != FALSE;
}

void GtkDialogControls::SelectNormalDraw() {
  gtk_toggle_button_set_active(widgets_.normal_draw, TRUE);
}

void GtkDialogControls::SelectAbnormalDraw() {
  gtk_toggle_button_set_active(widgets_.abnormal_draw, TRUE);
}

void GtkDialogControls::ShowProblem(std::string_view message) {
  GtkWidget* box = gtk_message_dialog_new(
      widgets_.window,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", ValidText(message).get());
  gtk_window_set_title(GTK_WINDOW(box), kSettingsTitle);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace kiv::gtk
