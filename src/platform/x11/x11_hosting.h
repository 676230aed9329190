/*
 * Declares the hosting service that keeps the arguments, the X connection and the window drawn
 * into. OpenHostWindow has to succeed before RunHostedFigures, which draws through the stored
 * window.
 */
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/x11/x11_host_window.h"

namespace kiv::x11 {

// Drawing for the X screen saver hosts, which start the program with --root or --window-id.
class X11Hosting final : public SaverHosting {
 public:
  // Skips the program name, so argc must be at least 1; an argc of 1 gives an empty list.
  X11Hosting(int argc, char** argv) : arguments_(argv + 1, argv + argc) {}
  X11Hosting(const X11Hosting&) = delete;
  X11Hosting& operator=(const X11Hosting&) = delete;
  ~X11Hosting() override;

  std::vector<std::string> Arguments() const override { return arguments_; }
  std::optional<std::string> Environment(std::string_view name) const override;
  HostWindow* OpenHostWindow(std::optional<std::uint32_t> id, std::string& problem) override;
  std::optional<std::string> RunHostedFigures(HostedSaver& saver,
                                              std::chrono::microseconds delay) override;

 private:
  std::vector<std::string> arguments_;
  // Owned here and closed by the destructor; null until a display has been opened.
  Display* display_ = nullptr;
  std::unique_ptr<X11HostWindow> window_;
};

}  // namespace kiv::x11
