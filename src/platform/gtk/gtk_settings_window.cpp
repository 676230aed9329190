/*
 * Builds the settings dialog's widget tree and returns plain pointers to the parts that other code
 * reads or connects to. The containers own their children, so destroying the window releases the
 * whole tree and the returned struct frees nothing. The window leaves here realised but not shown,
 * because its window manager hints need a realised window. Only the Enter and Escape bindings are
 * made here; what the buttons do is connected by the caller.
 */
#include "platform/gtk/gtk_settings_window.h"

namespace kiv::gtk {
namespace {

// The label's Windows font first, then the Japanese gothic fonts of Linux desktops; fontconfig
// takes the first family it has.
constexpr char kLabelFamilies[] = "ＭＳ Ｐゴシック,MS PGothic,IPAPGothic,IPAGothic,sans-serif";
constexpr int kLabelPoints = 12;

// The desktop's own screen-saver icon stands for the program.
constexpr char kIconName[] = "preferences-desktop-screensaver";

// Room around and between the controls, in pixels: enough to read, little enough to stay compact.
constexpr int kBorder = 8;
constexpr int kSpacing = 8;
// Applied to both sides of the frame, so it adds 48 pixels to the width the frame asks for.
constexpr int kFrameIndent = 24;
constexpr int kFrameInnerBorder = 4;

// Room for "500" and a little more: the field stays narrow.
constexpr int kWidthFieldChars = 4;

// The font is set through attributes on this one label, so the other widgets keep the theme's
// font.
GtkWidget* LineWidthLabel() {
  GtkWidget* label = gtk_label_new("line width");
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kLabelFamilies);
  pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  // Pango counts font sizes in units of 1/PANGO_SCALE point: 12 x 1024 = 12288.
  pango_font_description_set_size(font, kLabelPoints * PANGO_SCALE);
  PangoAttrList* attributes = pango_attr_list_new();
  // The list takes over the attribute, and the attribute keeps its own copy of the description,
  // which is why `font` is still freed below.
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  // The label holds its own reference to the list; this drops ours.
  pango_attr_list_unref(attributes);
  pango_font_description_free(font);
  return label;
}

GtkWidget* LineWidthCombo() {
  GtkWidget* combo = gtk_combo_box_text_new_with_entry();
  // The entry is the combo box's child; GtkDialogControls reaches the text the same way, so the
  // combo has to be one made with an entry.
  GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
  gtk_entry_set_width_chars(entry, kWidthFieldChars);
  // Enter in the field presses the window's default button, which BuildSettingsWindow makes OK.
  gtk_entry_set_activates_default(entry, TRUE);
  return combo;
}

}  // namespace

GtkSettingsWindow BuildSettingsWindow() {
  GtkSettingsWindow built{};
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  built.window = GTK_WINDOW(window);
  gtk_window_set_title(built.window, kSettingsTitle);
  // With resizing off, the window takes the size its contents ask for, so no size is set anywhere.
  gtk_window_set_resizable(built.window, FALSE);
  gtk_window_set_type_hint(built.window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_skip_taskbar_hint(built.window, TRUE);
  gtk_window_set_skip_pager_hint(built.window, TRUE);
  gtk_window_set_position(built.window, GTK_WIN_POS_CENTER);
  gtk_window_set_icon_name(built.window, kIconName);
  gtk_container_set_border_width(GTK_CONTAINER(window), kBorder);

  GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
  gtk_container_add(GTK_CONTAINER(window), rows);

  GtkWidget* width_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
  GtkWidget* combo = LineWidthCombo();
  built.line_width = GTK_COMBO_BOX_TEXT(combo);
  gtk_box_pack_start(GTK_BOX(width_row), LineWidthLabel(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(width_row), combo, FALSE, FALSE, 0);
  gtk_widget_set_halign(width_row, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(rows), width_row, FALSE, FALSE, 0);

  GtkWidget* frame = gtk_frame_new("ドローモード");
  gtk_widget_set_margin_start(frame, kFrameIndent);
  gtk_widget_set_margin_end(frame, kFrameIndent);
  GtkWidget* modes = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
  // Both modes get the width of the wider one.
  gtk_box_set_homogeneous(GTK_BOX(modes), TRUE);
  gtk_container_set_border_width(GTK_CONTAINER(modes), kFrameInnerBorder);
  // A null group starts a new one, and the second button joins it, so selecting either clears the
  // other. GTK makes the first button of a group active, so this one is selected until the
  // dialog's logic chooses.
  GtkWidget* normal = gtk_radio_button_new_with_label(nullptr, "通常");
  GtkWidget* abnormal =
      gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(normal), "Ｘｏｒ");
  built.normal_draw = GTK_TOGGLE_BUTTON(normal);
  built.abnormal_draw = GTK_TOGGLE_BUTTON(abnormal);
  gtk_box_pack_start(GTK_BOX(modes), normal, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(modes), abnormal, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(frame), modes);
  gtk_box_pack_start(GTK_BOX(rows), frame, FALSE, FALSE, 0);

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  // The edge layout puts the first button at one end of the row and the last at the other.
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_EDGE);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  GtkWidget* cancel = gtk_button_new_with_label("ｷｬﾝｾﾙ");
  built.ok = GTK_BUTTON(ok);
  built.cancel = GTK_BUTTON(cancel);
  gtk_container_add(GTK_CONTAINER(buttons), ok);
  gtk_container_add(GTK_CONTAINER(buttons), cancel);
  gtk_box_pack_end(GTK_BOX(rows), buttons, FALSE, FALSE, 0);

  // GTK refuses a default widget that cannot be a default, so this has to come before
  // gtk_window_set_default.
  gtk_widget_set_can_default(ok, TRUE);
  gtk_window_set_default(built.window, ok);
  GtkAccelGroup* keys = gtk_accel_group_new();
  gtk_window_add_accel_group(built.window, keys);
  // Escape emits the same "clicked" signal as the mouse, so one handler serves both. No modifier
  // is needed, and without the visible flag the key is not shown on the button.
  gtk_widget_add_accelerator(cancel, "clicked", keys, GDK_KEY_Escape,
                             static_cast<GdkModifierType>(0), static_cast<GtkAccelFlags>(0));
  // The window keeps its own reference to the group.
  g_object_unref(keys);

  // Focus goes to the entry inside the combo box, so typing changes the width at once.
  gtk_window_set_focus(built.window, gtk_bin_get_child(GTK_BIN(combo)));

  // The dialog type alone leaves some window managers offering to minimise or maximise it; the
  // Motif hints, set on the realised window, take those functions and their buttons away.
  gtk_widget_realize(window);
  // This is null until the widget is realised.
  GdkWindow* realised = gtk_widget_get_window(window);
  // Without GDK_FUNC_ALL the flags list what is allowed; with it they would list what is taken
  // away.
  gdk_window_set_functions(realised, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(
      realised, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
  return built;
}

}  // namespace kiv::gtk
