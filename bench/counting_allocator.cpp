// Replaces the global allocation functions of the benchmark binary so that a benchmark can tell
// whether the code it times allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace kiv::bench {
namespace {

// Both counts run for the whole process and are never reset, so a caller reads them before and
// after a stretch of code and subtracts, as BM_DrawFigure does. Relaxed order is enough because no
// other data is published through them.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> deallocations{0};

// Returns null on failure, and counts the attempt even then. The default alignment of 0 sends
// plain requests to malloc.
void* Allocate(std::size_t size, std::align_val_t alignment = std::align_val_t{0}) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which AllocateOrThrow would take for a lack of memory.
  if (size == 0) size = 1;
  const auto align = static_cast<std::size_t>(alignment);
  // The size is rounded up to a multiple of the alignment for aligned_alloc: 100 bytes at
  // alignment 64 give 163 / 64 * 64 = 128.
  return align > alignof(std::max_align_t)
             ? std::aligned_alloc(align, (size + align - 1) / align * align)
             : std::malloc(size);
}

void Free(void* block) {
  // Deleting null is legal and releases nothing, so it is not counted.
  if (block == nullptr) return;
  deallocations.fetch_add(1, std::memory_order_relaxed);
  // free takes blocks from malloc and aligned_alloc alike, which lets every delete below ignore
  // its size and alignment.
  std::free(block);
}

void* AllocateOrThrow(std::size_t size, std::align_val_t alignment = std::align_val_t{0}) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

std::uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
std::uint64_t Deallocations() { return deallocations.load(std::memory_order_relaxed); }

}  // namespace kiv::bench

using kiv::bench::Allocate;
using kiv::bench::AllocateOrThrow;
using kiv::bench::Free;

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return AllocateOrThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return AllocateOrThrow(size, align);
}
// The nothrow forms skip AllocateOrThrow: failure must come back as null, and an exception leaving
// a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, align);
}

void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Free(block); }
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(block);
}
