// Preloaded into the saver (LD_PRELOAD) with KIV_BENCH_SEED=S (1 to 999999999), answers the
// program's first reading of the wall clock with S nanoseconds after the epoch. The saver seeds
// its random source from that reading, with the seed that kivsaver-trace --seed S uses, so it
// draws exactly the figures of the trace and a replay of the trace can be compared with it figure
// for figure. Every later reading, and every other clock, is the real one, and so are the
// readings of libwayland, which stamps its protocol log (WAYLAND_DEBUG) with the wall clock.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using ClockFunction = int (*)(clockid_t, timespec*);

bool seed_given = false;

// Whether the code at `address` belongs to libwayland.
bool InWayland(void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
         std::strstr(info.dli_fname, "libwayland") != nullptr;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  static const auto next = reinterpret_cast<ClockFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (clock == CLOCK_REALTIME && !seed_given && !InWayland(__builtin_return_address(0))) {
    seed_given = true;
    const char* seed = std::getenv("KIV_BENCH_SEED");
    const long nanoseconds = seed != nullptr ? std::strtol(seed, nullptr, 10) : 0;
    if (nanoseconds > 0 && nanoseconds < 1'000'000'000) {
      time->tv_sec = 0;
      time->tv_nsec = nanoseconds;
      return 0;
    }
    std::fprintf(stderr, "kiv_bench_fixed_seed: KIV_BENCH_SEED must be 1 to 999999999\n");
  }
  return next(clock, time);
}
