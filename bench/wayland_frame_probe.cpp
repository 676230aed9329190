// Preloaded into the saver (LD_PRELOAD) on a Wayland compositor, watches the requests it sends
// without any change to the program, and writes what it saw when the program ends: to the file
// named by KIV_BENCH_PROBE_FILE, or to standard error.
//
// A frame is a wl_surface.commit after a buffer was attached to that surface: the figure it
// shows is then on its way to the screen (a layer surface's first commit, before the compositor
// has sized it, carries no buffer). Per surface it records the frames and the times of the first
// and the last; for the whole program the CLOCK_MONOTONIC times of the first request, of the first
// commit without a buffer, of the first size from the compositor acknowledged, of the first
// buffer attached and of the first frame, the CPU time used by the first frame and in all (from
// the program's loading on), and the bytes of shared memory handed to the compositor for pixel
// buffers.

#include <sys/resource.h>
#include <wayland-client.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Requests of the core protocol, by their order in wayland.xml.
constexpr std::uint32_t kSurfaceAttach = 1;
constexpr std::uint32_t kSurfaceCommit = 6;
constexpr std::uint32_t kShmCreatePool = 0;
// zwlr_layer_surface_v1.ack_configure, by its order in wlr-layer-shell-unstable-v1.xml.
constexpr std::uint32_t kLayerSurfaceAckConfigure = 6;
constexpr int kMaxArguments = 20;  // libwayland's WL_CLOSURE_MAX_ARGS
constexpr int kMaxSurfaces = 16;

struct SurfaceFrames {
  std::uint32_t id = 0;
  bool attached = false;
  std::uint64_t frames = 0;
  std::int64_t first_ns = 0;
  std::int64_t last_ns = 0;
};

struct Seen {
  SurfaceFrames surfaces[kMaxSurfaces];
  std::int64_t first_request_ns = 0;  // the program's first request: it has started and connected
  std::int64_t first_commit_ns = 0;   // a surface's first commit, before the compositor sized it
  std::int64_t first_ack_ns = 0;      // the compositor's first size acknowledged
  std::int64_t first_attach_ns = 0;   // the first buffer attached: a figure is drawn in it
  std::int64_t first_frame_ns = 0;
  std::int64_t cpu_at_first_frame_ns = 0;  // the CPU time the program had used by then
  std::int64_t pool_bytes = 0;
};

Seen seen;

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

SurfaceFrames* Surface(std::uint32_t id) {
  for (SurfaceFrames& surface : seen.surfaces) {
    if (surface.id == id) return &surface;
    if (surface.id == 0) {
      surface.id = id;
      return &surface;
    }
  }
  return nullptr;
}

// The CPU time the program has used so far, in user and system mode.
std::int64_t CpuNs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (std::int64_t{usage.ru_utime.tv_sec} + usage.ru_stime.tv_sec) * 1'000'000'000 +
         (std::int64_t{usage.ru_utime.tv_usec} + usage.ru_stime.tv_usec) * 1'000;
}

// What the process had used before the program was loaded, by whatever ran in it before its
// exec, so that it can be left out.
std::int64_t cpu_before_load_ns = 0;
__attribute__((constructor)) void TakeCpuBeforeLoad() { cpu_before_load_ns = CpuNs(); }

// Sets `when` to now, the first time.
void Mark(std::int64_t& when) {
  if (when == 0) when = NowNs();
}

void Record(wl_proxy* proxy, std::uint32_t opcode, const wl_argument* arguments) {
  Mark(seen.first_request_ns);
  const char* kind = wl_proxy_get_class(proxy);
  if (std::strcmp(kind, "wl_shm") == 0 && opcode == kShmCreatePool) {
    seen.pool_bytes += arguments[2].i;
    return;
  }
  if (std::strcmp(kind, "zwlr_layer_surface_v1") == 0 && opcode == kLayerSurfaceAckConfigure) {
    Mark(seen.first_ack_ns);
    return;
  }
  if (std::strcmp(kind, "wl_surface") != 0) return;
  SurfaceFrames* surface = Surface(wl_proxy_get_id(proxy));
  if (surface == nullptr) return;
  if (opcode == kSurfaceAttach) {
    surface->attached = arguments[0].o != nullptr;
    if (surface->attached) Mark(seen.first_attach_ns);
  } else if (opcode == kSurfaceCommit && !surface->attached) {
    Mark(seen.first_commit_ns);
  } else if (opcode == kSurfaceCommit) {
    const std::int64_t now = NowNs();
    if (seen.first_frame_ns == 0) seen.cpu_at_first_frame_ns = CpuNs() - cpu_before_load_ns;
    Mark(seen.first_frame_ns);
    if (surface->frames == 0) surface->first_ns = now;
    surface->last_ns = now;
    ++surface->frames;
  }
}

__attribute__((destructor)) void WriteSeen() {
  const char* path = std::getenv("KIV_BENCH_PROBE_FILE");
  FILE* out = path != nullptr ? std::fopen(path, "w") : nullptr;
  if (out == nullptr) out = stderr;
  std::uint64_t frames = 0;
  for (const SurfaceFrames& surface : seen.surfaces) frames += surface.frames;
  std::fprintf(
      out,
      "first_request_ns=%lld first_commit_ns=%lld first_ack_ns=%lld "
      "first_attach_ns=%lld first_frame_ns=%lld cpu_at_first_frame_ns=%lld "
      "frames=%llu cpu_ns=%lld pool_bytes=%lld\n",
      static_cast<long long>(seen.first_request_ns), static_cast<long long>(seen.first_commit_ns),
      static_cast<long long>(seen.first_ack_ns), static_cast<long long>(seen.first_attach_ns),
      static_cast<long long>(seen.first_frame_ns),
      static_cast<long long>(seen.cpu_at_first_frame_ns), static_cast<unsigned long long>(frames),
      static_cast<long long>(CpuNs() - cpu_before_load_ns),
      static_cast<long long>(seen.pool_bytes));
  for (const SurfaceFrames& surface : seen.surfaces) {
    if (surface.frames == 0) continue;
    std::fprintf(out, "surface=%u frames=%llu first_ns=%lld last_ns=%lld\n", surface.id,
                 static_cast<unsigned long long>(surface.frames),
                 static_cast<long long>(surface.first_ns), static_cast<long long>(surface.last_ns));
  }
  if (out != stderr) std::fclose(out);
}

// The interface of the proxy itself. libwayland keeps it first in every proxy (struct wl_proxy
// begins with its struct wl_object, which begins with it) and offers no call that returns it.
const wl_interface* InterfaceOf(wl_proxy* proxy) {
  return *reinterpret_cast<const wl_interface* const*>(proxy);
}

// Takes the request's arguments from `list` as libwayland does, by the letters of its signature
// (digits give the version that added it, '?' marks one that may be null).
void ReadArguments(const char* signature, va_list list, wl_argument* arguments) {
  int count = 0;
  for (const char* letter = signature; *letter != '\0' && count < kMaxArguments; ++letter) {
    wl_argument& argument = arguments[count];
    switch (*letter) {
      case 'i':
      case 'h':
        argument.i = va_arg(list, std::int32_t);
        break;
      case 'u':
        argument.u = va_arg(list, std::uint32_t);
        break;
      case 'f':
        argument.f = va_arg(list, wl_fixed_t);
        break;
      case 's':
        argument.s = va_arg(list, const char*);
        break;
      case 'o':
      case 'n':
        argument.o = va_arg(list, wl_object*);
        break;
      case 'a':
        argument.a = va_arg(list, wl_array*);
        break;
      default:
        continue;
    }
    ++count;
  }
}

}  // namespace

// Every request of the generated protocol code comes through here.
extern "C" wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, std::uint32_t opcode,
                                            const wl_interface* interface, std::uint32_t version,
                                            std::uint32_t flags, ...) {
  wl_argument arguments[kMaxArguments] = {};
  va_list list;
  va_start(list, flags);
  ReadArguments(InterfaceOf(proxy)->methods[opcode].signature, list, arguments);
  va_end(list);
  Record(proxy, opcode, arguments);
  return wl_proxy_marshal_array_flags(proxy, opcode, interface, version, flags, arguments);
}
