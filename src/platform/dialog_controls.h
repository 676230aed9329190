#pragma once

#include <string>
#include <string_view>

namespace kiv {

// The controls of the settings dialog as its logic sees them.
class DialogControls {
 public:
  virtual ~DialogControls() = default;

  virtual void AddLineWidthItem(std::string_view text) = 0;
  virtual std::string LineWidthText() const = 0;
  virtual void SetLineWidthText(std::string_view text) = 0;

  virtual bool NormalDrawSelected() const = 0;
  virtual bool AbnormalDrawSelected() const = 0;
  virtual void SelectNormalDraw() = 0;
  virtual void SelectAbnormalDraw() = 0;

  // Tells the user why OK did not close the dialog; the dialog stays open.
  virtual void ShowProblem(std::string_view message) = 0;
};

}  // namespace kiv
