// Preloaded into the saver (LD_PRELOAD), counts the segments it draws and the figures it clears
// without any change to the program, and writes the counts when the program ends: to the file
// named by KIV_BENCH_COUNT_FILE, or to standard error.
//
// The rate is taken from the first clear to the last one, so that it holds whole figures only,
// with everything the saver does between them, and leaves out the start-up and the figure that
// the exit cut short. Of that time, idle_ns is the part spent between the end of one figure (its
// XSync returned) and the clear of the next: the wait for the next timer tick. first_clear_ns is
// the first clear's CLOCK_MONOTONIC time, for timing the start.

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using DrawLineFunction = int (*)(Display*, Drawable, GC, int, int, int, int);
using ClearWindowFunction = int (*)(Display*, Window);
using FillRectangleFunction = int (*)(Display*, Drawable, GC, int, int, unsigned, unsigned);
using SyncFunction = int (*)(Display*, Bool);

struct Counts {
  std::uint64_t segments = 0;
  std::uint64_t clears = 0;
  std::uint64_t segments_at_last_clear = 0;
  std::int64_t first_clear_ns = 0;
  std::int64_t last_clear_ns = 0;
  std::int64_t last_sync_ns = 0;  // when the last XSync returned; 0 when a clear came after it
  std::int64_t idle_ns = 0;
};

Counts counts;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

template <typename Function>
Function Next(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (found == nullptr) {
    std::fprintf(stderr, "kiv_bench_count_segments: no %s to wrap\n", name);
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

__attribute__((destructor)) void WriteCounts() {
  const char* path = std::getenv("KIV_BENCH_COUNT_FILE");
  FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr;
  if (out == nullptr) out = stderr;
  std::fprintf(out,
               "segments=%llu clears=%llu timed_segments=%llu timed_figures=%llu timed_ns=%lld "
               "idle_ns=%lld first_clear_ns=%lld\n",
               static_cast<unsigned long long>(counts.segments),
               static_cast<unsigned long long>(counts.clears),
               static_cast<unsigned long long>(counts.segments_at_last_clear),
               static_cast<unsigned long long>(counts.clears > 0 ? counts.clears - 1 : 0),
               static_cast<long long>(counts.last_clear_ns - counts.first_clear_ns),
               static_cast<long long>(counts.idle_ns),
               static_cast<long long>(counts.first_clear_ns));
  if (out != stderr) std::fclose(out);
}

}  // namespace

extern "C" int XDrawLine(Display* display, Drawable drawable, GC gc, int x0, int y0, int x1,
                         int y1) {
  static const auto next = Next<DrawLineFunction>("XDrawLine");
  ++counts.segments;
  return next(display, drawable, gc, x0, y0, x1, y1);
}

namespace {

void NoteClear() {
  const std::int64_t now = NowNs();
  if (counts.clears == 0) counts.first_clear_ns = now;
  if (counts.clears > 0 && counts.last_sync_ns != 0) counts.idle_ns += now - counts.last_sync_ns;
  counts.last_sync_ns = 0;
  ++counts.clears;
  counts.last_clear_ns = now;
  counts.segments_at_last_clear = counts.segments;
}

}  // namespace

extern "C" int XClearWindow(Display* display, Window window) {
  static const auto next = Next<ClearWindowFunction>("XClearWindow");
  NoteClear();
  return next(display, window);
}

// In a host's window the saver clears by filling, and fills for nothing else.
extern "C" int XFillRectangle(Display* display, Drawable drawable, GC gc, int x, int y,
                              unsigned width, unsigned height) {
  static const auto next = Next<FillRectangleFunction>("XFillRectangle");
  NoteClear();
  return next(display, drawable, gc, x, y, width, height);
}

extern "C" int XSync(Display* display, Bool discard) {
  static const auto next = Next<SyncFunction>("XSync");
  const int result = next(display, discard);
  counts.last_sync_ns = NowNs();
  return result;
}
