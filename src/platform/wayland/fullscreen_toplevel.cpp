#include "platform/wayland/fullscreen_toplevel.h"

#include <algorithm>
#include <utility>

namespace kiv::wayland {
namespace {

constexpr auto kIgnore = [](auto...) {};

}  // namespace

FullscreenToplevel::FullscreenToplevel(
    xdg_wm_base* shell, wl_surface* surface, wl_output* output,
    std::function<void(std::uint32_t width, std::uint32_t height)> configured,
    std::function<void()> closed)
    : xdg_surface_(xdg_wm_base_get_xdg_surface(shell, surface)),
      toplevel_(xdg_surface_get_toplevel(xdg_surface_)),
      configured_(std::move(configured)),
      closed_(std::move(closed)) {
  static const xdg_surface_listener surface_listener{.configure = &FullscreenToplevel::Configure};
  xdg_surface_add_listener(xdg_surface_, &surface_listener, this);
  static const xdg_toplevel_listener toplevel_listener{
      .configure = &FullscreenToplevel::ToplevelConfigure,
      .close = &FullscreenToplevel::Close,
      .configure_bounds = kIgnore,
      .wm_capabilities = kIgnore};
  xdg_toplevel_add_listener(toplevel_, &toplevel_listener, this);
  // The title and the application's id are what the shell knows the saver's windows by.
  xdg_toplevel_set_title(toplevel_, "kiv");
  xdg_toplevel_set_app_id(toplevel_, "kivsaver");
  xdg_toplevel_set_fullscreen(toplevel_, output);
  // The first commit has no buffer: the compositor answers with the size.
  wl_surface_commit(surface);
}

FullscreenToplevel::~FullscreenToplevel() {
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdg_surface_);
}

void FullscreenToplevel::Detach() {
  wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(toplevel_), nullptr);
  wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(xdg_surface_), nullptr);
}

void FullscreenToplevel::ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width,
                                           std::int32_t height, wl_array*) {
  if (data == nullptr) return;
  auto* self = static_cast<FullscreenToplevel*>(data);
  self->pending_width_ = std::max(width, 0);
  self->pending_height_ = std::max(height, 0);
}

void FullscreenToplevel::Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  if (data == nullptr) return;
  auto* self = static_cast<FullscreenToplevel*>(data);
  xdg_surface_ack_configure(surface, serial);
  self->configured_(static_cast<std::uint32_t>(self->pending_width_),
                    static_cast<std::uint32_t>(self->pending_height_));
}

void FullscreenToplevel::Close(void* data, xdg_toplevel*) {
  if (data == nullptr) return;
  // A request to close is a request to end: the window goes, as when the compositor closes a
  // layer surface.
  // A copy: the call may end the window, and this object with it.
  const auto closed = static_cast<FullscreenToplevel*>(data)->closed_;
  closed();
}

void AnswerPings(xdg_wm_base* shell) {
  static const xdg_wm_base_listener listener{
      .ping = [](void*, xdg_wm_base* base, std::uint32_t serial) {
        xdg_wm_base_pong(base, serial);
      }};
  xdg_wm_base_add_listener(shell, &listener, nullptr);
}

}  // namespace kiv::wayland
