#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>

#include "xdg-shell-client-protocol.h"

namespace kiv::wayland {

// A surface's role as an ordinary window, fullscreen on one output, for a compositor without the
// layer shell whose shell keeps the saver's windows above the rest itself. The compositor sizes
// it as it sizes the layer shell's surfaces: each new size comes to `configured`, in the
// output's logical pixels, and `closed` says that the window will not be shown again.
class FullscreenToplevel {
 public:
  FullscreenToplevel(xdg_wm_base* shell, wl_surface* surface, wl_output* output,
                     std::function<void(std::uint32_t width, std::uint32_t height)> configured,
                     std::function<void()> closed);
  FullscreenToplevel(const FullscreenToplevel&) = delete;
  FullscreenToplevel& operator=(const FullscreenToplevel&) = delete;
  ~FullscreenToplevel();

  // Hears nothing more from the compositor: for a window that goes once the events queued now,
  // which may still name it, are dispatched.
  void Detach();

 private:
  static void Configure(void* data, xdg_surface* surface, std::uint32_t serial);
  static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, std::int32_t width,
                                std::int32_t height, wl_array* states);
  static void Close(void* data, xdg_toplevel* toplevel);

  xdg_surface* xdg_surface_;
  xdg_toplevel* toplevel_;
  std::function<void(std::uint32_t, std::uint32_t)> configured_;
  std::function<void()> closed_;
  std::int32_t pending_width_ = 0;
  std::int32_t pending_height_ = 0;
};

// Answers the compositor's pings, without which it takes the saver for a program that hangs.
void AnswerPings(xdg_wm_base* shell);

}  // namespace kiv::wayland
