/*
 * Runs the settings dialog in a GTK main loop that blocks the caller. The dialog's logic fills the
 * controls before any handler is connected or the window is shown. OK and ｷｬﾝｾﾙ ask that logic
 * whether to close, while the close box quits the loop directly.
 */
#include "platform/gtk/gtk_settings_dialog.h"

#include <gdk/gdkx.h>

#include <cstdlib>
#include <string>

#include "platform/gtk/gtk_dialog_controls.h"
#include "platform/gtk/gtk_settings_window.h"
#include "platform/x11/x11_errors.h"
#include "settings/quoted.h"

namespace kiv::gtk {
namespace {

// What the signal handlers share while the dialog runs.
struct Session {
  // Held by reference, so the caller's dialog has to outlive the loop.
  SettingsDialog& dialog;
  GtkDialogControls controls;
};

void CloseWhen(DialogClose close) {
  if (close == DialogClose::kClose) gtk_main_quit();
}

void OnOk(GtkButton*, gpointer data) {
  auto* session = static_cast<Session*>(data);
  CloseWhen(session->dialog.OkClick(session->controls));
}

void OnCancel(GtkButton*, gpointer data) {
  CloseWhen(static_cast<Session*>(data)->dialog.CancelClick());
}

// The close box ends the dialog like ｷｬﾝｾﾙ; the window is destroyed once the loop has ended.
gboolean OnCloseBox(GtkWidget*, GdkEvent*, gpointer) {
  gtk_main_quit();
  // TRUE stops GTK's default answer to delete-event, which would destroy the window now and leave
  // the later gtk_widget_destroy with a dead pointer.
  return TRUE;
}

std::string NoDisplayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return "cannot show the settings dialog: DISPLAY is not set.";
  }
  return "cannot show the settings dialog: the X display " + Quoted(name) + " cannot be opened.";
}

}  // namespace

int RunGtkSettingsDialog(SettingsDialog& dialog, std::string& problem) {
  // Unlike gtk_init, this returns when no display opens, so the caller gets a reason.
  if (!gtk_init_check(nullptr, nullptr)) {
    problem = NoDisplayProblem();
    return 1;
  }
  // GTK would end the program silently.
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) x11::EndWithOneLineWhenDisconnected();

  const GtkSettingsWindow widgets = BuildSettingsWindow();
  // The handlers receive the address of this local, which stays valid because gtk_main returns
  // before this function does.
  Session session{dialog, GtkDialogControls(widgets)};
  dialog.Load(session.controls);

  g_signal_connect(widgets.ok, "clicked", G_CALLBACK(OnOk), &session);
  g_signal_connect(widgets.cancel, "clicked", G_CALLBACK(OnCancel), &session);
  g_signal_connect(widgets.window, "delete-event", G_CALLBACK(OnCloseBox), nullptr);

  gtk_widget_show_all(GTK_WIDGET(widgets.window));
  gtk_main();
  gtk_widget_destroy(GTK_WIDGET(widgets.window));
  return 0;
}

}  // namespace kiv::gtk
