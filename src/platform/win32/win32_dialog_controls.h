#pragma once

#include <windows.h>

#include "platform/dialog_controls.h"

namespace kiv::win32 {

// The controls of the settings dialog box, found by their resource identifiers.
class Win32DialogControls final : public DialogControls {
 public:
  explicit Win32DialogControls(HWND dialog) : dialog_(dialog) {}

  void AddLineWidthItem(std::string_view text) override;
  std::string LineWidthText() const override;
  void SetLineWidthText(std::string_view text) override;

  bool NormalDrawSelected() const override;
  bool AbnormalDrawSelected() const override;
  void SelectNormalDraw() override;
  void SelectAbnormalDraw() override;

  void ShowProblem(std::string_view message) override;

 private:
  HWND dialog_;
};

}  // namespace kiv::win32
