#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>

#include "raster/pixel_canvas.h"

namespace kiv::wayland {

// One picture's pixels in memory the compositor shares, as one XRGB8888 buffer. The compositor
// reads it from the commit that shows it until it releases it; only a released buffer is drawn in.
class ShmBuffer {
 public:
  // Nothing, with `problem` saying why, when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, int width, int height,
                                           std::string& problem);
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;
  ~ShmBuffer();

  const raster::PixelBuffer& Pixels() const { return pixels_; }
  bool Busy() const { return busy_; }
  // Hands the buffer to the surface's next commit; it is busy until the compositor releases it.
  void AttachTo(wl_surface* surface);

 private:
  ShmBuffer(wl_buffer* buffer, void* memory, std::size_t bytes, const raster::PixelBuffer& pixels);
  static void Release(void* data, wl_buffer* buffer);

  wl_buffer* buffer_;
  void* memory_;
  std::size_t bytes_;
  raster::PixelBuffer pixels_;
  bool busy_ = false;
};

}  // namespace kiv::wayland
