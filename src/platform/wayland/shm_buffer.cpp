#include "platform/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/linux/unique_fd.h"

namespace kiv::wayland {
namespace {

constexpr int kBytesPerPixel = 4;

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, int width, int height,
                                             std::string& problem) {
  const std::int64_t stride = std::int64_t{width} * kBytesPerPixel;
  const std::int64_t bytes = stride * height;
  // The pool's size is a 32-bit count of bytes.
  if (width <= 0 || height <= 0 || bytes > std::numeric_limits<std::int32_t>::max()) {
    problem = "cannot share a picture of " + std::to_string(width) + "x" + std::to_string(height) +
              " pixels with the Wayland compositor.";
    return nullptr;
  }
  const linux_desktop::UniqueFd fd(memfd_create("kivsaver", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (fd.Get() < 0 || ftruncate(fd.Get(), bytes) != 0) {
    problem = SystemError("cannot make memory to share with the Wayland compositor") + ".";
    return nullptr;
  }
  // The compositor maps the memory too: it must never shrink under it.
  fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  // Every pixel is written before the compositor sees the buffer: the kernel makes all its
  // pages at once, which costs less than a fault for each page as it is first written.
  void* const memory =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd.Get(), 0);
  if (memory == MAP_FAILED) {
    problem = SystemError("cannot map memory to share with the Wayland compositor") + ".";
    return nullptr;
  }
  wl_shm_pool* const pool = wl_shm_create_pool(shm, fd.Get(), static_cast<std::int32_t>(bytes));
  wl_buffer* const buffer = wl_shm_pool_create_buffer(
      pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory; the pool itself is not needed again.
  wl_shm_pool_destroy(pool);
  const raster::PixelBuffer pixels{static_cast<std::uint32_t*>(memory), width, height, width};
  return std::unique_ptr<ShmBuffer>(
      new ShmBuffer(buffer, memory, static_cast<std::size_t>(bytes), pixels));
}

ShmBuffer::ShmBuffer(wl_buffer* buffer, void* memory, std::size_t bytes,
                     const raster::PixelBuffer& pixels)
    : buffer_(buffer), memory_(memory), bytes_(bytes), pixels_(pixels) {
  static const wl_buffer_listener listener{&ShmBuffer::Release};
  wl_buffer_add_listener(buffer_, &listener, this);
}

ShmBuffer::~ShmBuffer() {
  wl_buffer_destroy(buffer_);
  munmap(memory_, bytes_);
}

void ShmBuffer::AttachTo(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void ShmBuffer::Release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

}  // namespace kiv::wayland
