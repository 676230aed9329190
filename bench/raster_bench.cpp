// The software renderer against the X server's own drawing: the same recorded figures drawn by
// PixelCanvas into memory and by the X11 adapter of a host's window on the X display ($DISPLAY,
// a 1920x1080 Xvfb in bench/raster.sh), in the same run; and the full-screen clear against
// memset of the same buffer.

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/linux/worker_threads.h"
#include "platform/seeded_random.h"
#include "platform/x11/x11_host_window.h"
#include "raster/pixel_canvas.h"
#include "saver/figure_renderer.h"
#include "saver/saver_setup.h"

namespace {

// The X display's size; the renderer alone is also measured on a 3840x2160 screen.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLargeWidth = 3840;
constexpr int kLargeHeight = 2160;
constexpr int kTwips = 15;
constexpr int kFigures = 4;
constexpr std::uint32_t kSeed = 7;

// One call the figures make on their canvas, kept to be made again.
struct Call {
  enum class Kind { kRasterOp, kBackColour, kDrawWidth, kClear, kLine } kind;
  float x0 = 0;
  float y0 = 0;
  float x1 = 0;
  float y1 = 0;
  std::int32_t value = 0;
};

class RecordingCanvas final : public kiv::Canvas {
 public:
  void SetRasterOp(kiv::RasterOp op) override {
    calls.push_back({Call::Kind::kRasterOp, 0, 0, 0, 0, static_cast<std::int32_t>(op)});
  }
  void SetBackColour(kiv::Colour colour) override {
    calls.push_back({Call::Kind::kBackColour, 0, 0, 0, 0, colour});
  }
  void SetDrawWidth(std::int16_t pixels) override {
    width_ = pixels;
    calls.push_back({Call::Kind::kDrawWidth, 0, 0, 0, 0, pixels});
  }
  std::int16_t DrawWidth() const override { return width_; }
  void Clear() override { calls.push_back({Call::Kind::kClear}); }
  void Line(float x0, float y0, float x1, float y1, kiv::Colour colour) override {
    calls.push_back({Call::Kind::kLine, x0, y0, x1, y1, colour});
    ++segments;
  }

  std::vector<Call> calls;
  std::int64_t segments = 0;

 private:
  std::int16_t width_ = 1;
};

// The first figures of a fixed seed on a screen of this width and height with this pen and
// mode, recorded once.
const RecordingCanvas& Figures(int width, int height, std::int16_t pen, std::int16_t mode) {
  static std::map<std::tuple<int, int, int, int>, RecordingCanvas> recorded;
  const auto key = std::tuple{width, height, int{pen}, int{mode}};
  auto found = recorded.find(key);
  if (found != recorded.end()) return found->second;
  RecordingCanvas& canvas = recorded[key];
  kiv::SaverState state;
  kiv::SetUpForScreen(state, {width * kTwips, height * kTwips, kTwips, kTwips});
  kiv::ApplyDrawingSettings(canvas, pen, mode);
  kiv::SeededRandom random(kSeed);
  for (int figure = 0; figure < kFigures; ++figure) kiv::DrawFigure(state, canvas, random);
  return canvas;
}

// Makes the calls again on `canvas`; with `figures`, the same canvas, finishes each figure
// before the next one's clear, as the Wayland saver finishes each before it shows it.
void Replay(const std::vector<Call>& calls, kiv::Canvas& canvas,
            kiv::raster::PixelCanvas* figures = nullptr) {
  for (const Call& call : calls) {
    if (figures != nullptr && call.kind == Call::Kind::kClear) figures->Finish();
    switch (call.kind) {
      case Call::Kind::kRasterOp:
        canvas.SetRasterOp(static_cast<kiv::RasterOp>(call.value));
        break;
      case Call::Kind::kBackColour:
        canvas.SetBackColour(call.value);
        break;
      case Call::Kind::kDrawWidth:
        canvas.SetDrawWidth(static_cast<std::int16_t>(call.value));
        break;
      case Call::Kind::kClear:
        canvas.Clear();
        break;
      case Call::Kind::kLine:
        canvas.Line(call.x0, call.y0, call.x1, call.y1, call.value);
        break;
    }
  }
}

// Pixels enough for the largest screen measured.
std::vector<std::uint32_t>& Screen() {
  static std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kLargeWidth) * kLargeHeight);
  return pixels;
}

// The height of the measured screen this wide.
int HeightOf(int width) { return width == kWidth ? kHeight : kLargeHeight; }

void Label(benchmark::State& state, const RecordingCanvas& figures) {
  state.SetItemsProcessed(state.iterations() * figures.segments);
  state.counters["segments"] = static_cast<double>(figures.segments);
}

void BM_PixelCanvas(benchmark::State& state) {
  const int width = static_cast<int>(state.range(2));
  const int height = HeightOf(width);
  const RecordingCanvas& figures = Figures(width, height, static_cast<std::int16_t>(state.range(0)),
                                           static_cast<std::int16_t>(state.range(1)));
  kiv::linux_desktop::WorkerThreads threads;
  kiv::raster::PixelCanvas canvas(kiv::kBlack, state.range(3) != 0 ? &threads : nullptr);
  canvas.Retarget({Screen().data(), width, height, width});
  for (auto _ : state) {
    Replay(figures.calls, canvas, &canvas);
    canvas.Finish();
    benchmark::DoNotOptimize(Screen().data());
    benchmark::ClobberMemory();
  }
  Label(state, figures);
}

// A full-screen window of the X display, drawn as a host's window is.
struct ServerWindow {
  Display* display = nullptr;
  std::unique_ptr<kiv::x11::X11HostWindow> canvas;
  std::string problem;

  ServerWindow() {
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      problem = "no X display";
      return;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    canvas = kiv::x11::X11HostWindow::Open(display, window, problem);
  }
};

// The processor time the X server has used so far, when KIV_BENCH_XVFB_PID names it; the work
// of drawing is the server's, which the client's own time leaves out. Negative otherwise.
double ServerSeconds() {
  const char* pid = std::getenv("KIV_BENCH_XVFB_PID");
  if (pid == nullptr) return -1;
  std::ifstream file(std::string("/proc/") + pid + "/stat");
  std::string stat;
  std::getline(file, stat);
  // After the command's closing parenthesis: state, then 10 fields, then utime and stime.
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  long long user = 0;
  long long system = 0;
  if (!(fields >> user >> system)) return -1;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_XServer(benchmark::State& state) {
  static ServerWindow server;
  if (!server.canvas) {
    state.SkipWithError(server.problem.c_str());
    return;
  }
  const RecordingCanvas& figures =
      Figures(kWidth, kHeight, static_cast<std::int16_t>(state.range(0)),
              static_cast<std::int16_t>(state.range(1)));
  const double server_start = ServerSeconds();
  for (auto _ : state) {
    Replay(figures.calls, *server.canvas);
    XSync(server.display, False);
  }
  const double server_end = ServerSeconds();
  Label(state, figures);
  if (server_start >= 0 && server_end >= 0) {
    state.counters["server_cpu_ms"] =
        (server_end - server_start) * 1e3 / static_cast<double>(state.iterations());
  }
}

void BM_Clear(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = HeightOf(width);
  kiv::raster::PixelCanvas canvas(kiv::Rgb(0x12, 0x34, 0x56));
  canvas.Retarget({Screen().data(), width, height, width});
  for (auto _ : state) {
    canvas.Clear();
    canvas.Finish();
    benchmark::DoNotOptimize(Screen().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * height * 4);
}

void BM_Memset(benchmark::State& state) {
  const std::int64_t bytes = state.range(0) * HeightOf(static_cast<int>(state.range(0))) * 4;
  for (auto _ : state) {
    std::memset(Screen().data(), 0x5A, static_cast<std::size_t>(bytes));
    benchmark::DoNotOptimize(Screen().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// Pens 1, 10 and 100 in mode 1 (copy pen on black) and mode 2 (merge pen not on white).
void Pens(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"pen", "mode"})
      ->ArgsProduct({{1, 10, 100}, {1, 2}})
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

// The same on screens 1920 and 3840 pixels wide, on the calling thread alone and shared with
// the saver's worker threads; the processor time is the whole process's.
void PensAndSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"pen", "mode", "width", "threads"})
      ->ArgsProduct({{1, 10, 100}, {1, 2}, {kWidth, kLargeWidth}, {0, 1}})
      ->UseRealTime()
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PixelCanvas)->Apply(PensAndSizes);
BENCHMARK(BM_XServer)->Apply(Pens);
BENCHMARK(BM_Clear)->ArgName("width")->Arg(kWidth)->Arg(kLargeWidth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)
    ->ArgName("width")
    ->Arg(kWidth)
    ->Arg(kLargeWidth)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
