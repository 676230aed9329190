#pragma once

#include "platform/dialog_controls.h"
#include "platform/gtk/gtk_settings_window.h"

namespace kiv::gtk {

// The GTK widgets of the settings dialog behind the controls its logic works with.
class GtkDialogControls final : public DialogControls {
 public:
  explicit GtkDialogControls(const GtkSettingsWindow& widgets) : widgets_(widgets) {}

  void AddLineWidthItem(std::string_view text) override;
  std::string LineWidthText() const override;
  void SetLineWidthText(std::string_view text) override;

  bool NormalDrawSelected() const override;
  bool AbnormalDrawSelected() const override;
  void SelectNormalDraw() override;
  void SelectAbnormalDraw() override;

  // A modal message box over the dialog; returns once the user has dismissed it.
  void ShowProblem(std::string_view message) override;

 private:
  GtkEntry* LineWidthEntry() const;

  GtkSettingsWindow widgets_;
};

}  // namespace kiv::gtk
