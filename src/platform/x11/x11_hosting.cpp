/*
 * Opens the display and a host window on it, passes figure drawing to that window, and closes both
 * at the end.
 */
#include "platform/x11/x11_hosting.h"

#include <cstdlib>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_errors.h"

namespace kiv::x11 {

X11Hosting::~X11Hosting() {
  // The window draws through the connection, so it goes first; left to member destruction, it
  // would outlive the display.
  window_.reset();
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<std::string> X11Hosting::Environment(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return value;
}

HostWindow* X11Hosting::OpenHostWindow(std::optional<std::uint32_t> id, std::string& problem) {
  display_ = OpenDisplay(problem);
  if (display_ == nullptr) return nullptr;
  EndQuietlyWhenDisconnected(display_);
  // Only an absent id selects the root window; an id of 0 is used as given.
  window_ = X11HostWindow::Open(display_, id ? Window{*id} : DefaultRootWindow(display_), problem);
  return window_.get();
}

std::optional<std::string> X11Hosting::RunHostedFigures(HostedSaver& saver,
                                                        std::chrono::microseconds delay) {
  // Needs an earlier OpenHostWindow that returned a window.
  return window_->RunFigures(saver, delay);
}

}  // namespace kiv::x11
