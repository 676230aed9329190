/*
 * Wraps the X11 saver window as a SaverDisplay, handing each call on to it. The opening function
 * returns a wrapper only once the display is open and its colours are usable; otherwise it returns
 * null with the reason in `problem`.
 */
#include "platform/x11/x11_saver_display.h"

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_saver_window.h"

namespace kiv::x11 {
namespace {

class X11SaverDisplay final : public linux_desktop::SaverDisplay {
 public:
  explicit X11SaverDisplay(std::unique_ptr<X11SaverWindow> window) : window_(std::move(window)) {}

  SaverSurface& Surface() override { return *window_; }
  void SetCursorVisible(bool visible) override { window_->SetCursorVisible(visible); }
  int RunEvents(SaverWindow& window) override { return window_->RunEvents(window); }

 private:
  std::unique_ptr<X11SaverWindow> window_;
};

}  // namespace

std::unique_ptr<linux_desktop::SaverDisplay> OpenX11SaverDisplay(std::string& problem) {
  Display* display = OpenDisplay(problem);
  if (display == nullptr) return nullptr;
  // The window takes over the connection, so returning early below destroys the window and closes
  // the display.
  auto window = std::make_unique<X11SaverWindow>(display);
  if (const char* unusable = nullptr; !window->Usable(unusable)) {
    problem = unusable;
    return nullptr;
  }
  return std::make_unique<X11SaverDisplay>(std::move(window));
}

}  // namespace kiv::x11
