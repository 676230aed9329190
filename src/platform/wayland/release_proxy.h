#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace kiv::wayland {

// Lets go of `proxy`, an object the compositor keeps for the client as long as it is bound.
// From the version that gave it `release`, that request lets the compositor forget the object
// too; before it the object can only be dropped on the client's side.
template <typename Proxy>
void ReleaseProxy(Proxy* proxy, std::uint32_t release_version, void (*release)(Proxy*)) {
  auto* const plain = reinterpret_cast<wl_proxy*>(proxy);
  if (wl_proxy_get_version(plain) >= release_version) {
    release(proxy);
  } else {
    wl_proxy_destroy(plain);
  }
}

}  // namespace kiv::wayland
