/*
 * Works the settings dialog through the GTK widgets it holds. Text passes without conversion,
 * since GTK uses UTF-8 as well, but each string_view is first copied into a std::string because
 * GTK expects a terminating null.
 */
#include "platform/x11/gtk_dialog_controls.h"

#include <string>

namespace kiv::x11 {

GtkEntry* GtkDialogControls::LineWidthEntry() const {
  // The editable text belongs to the combo box's child, which is an entry only if the combo box
  // was created with one.
  return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(widgets_.line_width)));
}

void GtkDialogControls::AddLineWidthItem(std::string_view text) {
  gtk_combo_box_text_append_text(widgets_.line_width, std::string(text).c_str());
}

std::string GtkDialogControls::LineWidthText() const {
  return gtk_entry_get_text(LineWidthEntry());
}

void GtkDialogControls::SetLineWidthText(std::string_view text) {
  gtk_entry_set_text(LineWidthEntry(), std::string(text).c_str());
}

bool GtkDialogControls::NormalDrawSelected() const {
  return gtk_toggle_button_get_active(widgets_.normal_draw) != FALSE;
}

bool GtkDialogControls::AbnormalDrawSelected() const {
  return gtk_toggle_button_get_active(widgets_.abnormal_draw) != FALSE;
}

void GtkDialogControls::SelectNormalDraw() {
  // No call turns the other button off; that rests on both sharing a radio group.
  gtk_toggle_button_set_active(widgets_.normal_draw, TRUE);
}

void GtkDialogControls::SelectAbnormalDraw() {
  gtk_toggle_button_set_active(widgets_.abnormal_draw, TRUE);
}

void GtkDialogControls::ShowProblem(std::string_view message) {
  // Passed through "%s", so that a percent sign in the message is not read as a format.
  GtkWidget* box = gtk_message_dialog_new(
      widgets_.window,
      static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", std::string(message).c_str());
  gtk_window_set_title(GTK_WINDOW(box), kSettingsTitle);
  gtk_dialog_run(GTK_DIALOG(box));
  // gtk_dialog_run returns on the answer but does not destroy the box.
  gtk_widget_destroy(box);
}

}  // namespace kiv::x11
