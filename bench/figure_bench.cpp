// The cost of one segment of a figure, against the floor set by the sines and cosines every
// segment needs, at the saver's default settings on a 1920 x 1080 screen; and a check that the
// running saver allocates nothing.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/memory_store.h"
#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "saver/saver_window.h"
#include "settings/setting_keys.h"

namespace kiv::bench {

// From counting_allocator.cpp: the global allocations and deallocations made so far.
std::uint64_t Allocations();
std::uint64_t Deallocations();

namespace {

constexpr std::uint32_t kSeed = 20240611;
constexpr std::int32_t kTwipsPerPixel = 15;
constexpr ScreenMetrics kScreen{1920 * kTwipsPerPixel, 1080 * kTwipsPerPixel, kTwipsPerPixel,
                                kTwipsPerPixel};

// Draws nothing, but hands every coordinate and colour to the optimiser as used.
class DiscardingCanvas final : public Canvas {
 public:
  void SetRasterOp(RasterOp) override {}
  void SetBackColour(Colour) override {}
  void SetDrawWidth(std::int16_t pixels) override { width_ = pixels; }
  std::int16_t DrawWidth() const override { return width_; }
  void Clear() override {}
  void Line(float x0, float y0, float x1, float y1, Colour colour) override {
    benchmark::DoNotOptimize(x0);
    benchmark::DoNotOptimize(y0);
    benchmark::DoNotOptimize(x1);
    benchmark::DoNotOptimize(y1);
    benchmark::DoNotOptimize(colour);
    ++segments_;
  }

  std::uint64_t Segments() const { return segments_; }

 private:
  std::int16_t width_ = 1;
  std::uint64_t segments_ = 0;
};

// The same figures on every run: the window's seeding from the clock is left out.
class FixedSeed final : public RandomSource {
 public:
  void SeedFromClock() override {}
  float Next() override { return random_.Next(); }

 private:
  SeededRandom random_{kSeed};
};

class NoCursor final : public CursorControl {
 public:
  void ShowCursor(bool) override {}
};

void BM_DrawFigure(benchmark::State& state) {
  MemoryStore store;
  const SettingValue settings[] = {
      {kLineWidthKey, "10"}, {kDrawModeKey, "1"}, {kInitKey, kInitializedMark}};
  store.Save(settings);
  DiscardingCanvas canvas;
  FixedSeed random;
  NoCursor cursor;
  SaverWindow window(canvas, random, store, cursor);
  if (const LoadOutcome loaded = window.Load(kScreen); loaded.error) {
    state.SkipWithError(loaded.error->c_str());
    return;
  }

  std::uint64_t allocations = 0;
  std::uint64_t deallocations = 0;
  for (auto _ : state) {
    const std::uint64_t allocations_before = Allocations();
    const std::uint64_t deallocations_before = Deallocations();
    window.Timer1Timer();
    allocations += Allocations() - allocations_before;
    deallocations += Deallocations() - deallocations_before;
    if (allocations != 0 || deallocations != 0) {
      state.SkipWithError("a figure used the heap: the running saver must allocate nothing");
      break;
    }
  }

  const auto segments = static_cast<double>(canvas.Segments());
  state.SetItemsProcessed(static_cast<std::int64_t>(segments));
  state.counters["segments_per_figure"] =
      benchmark::Counter(segments, benchmark::Counter::kAvgIterations);
  state.counters["time_per_segment"] =
      benchmark::Counter(segments, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_figure"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["frees_per_figure"] =
      benchmark::Counter(static_cast<double>(deallocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawFigure);

// The arguments of a segment's five calls: the curve's cosine and sine, and the three colour
// cosines.
struct TrigArguments {
  double curve_x;
  double curve_y;
  double red;
  double green;
  double blue;
};

// Arguments that move as a running saver's do: per figure, frequencies and a curve phase like the
// renderer's and an angle that grows without bound by a fixed step per segment; colour phases
// that run on from figure to figure, spread over the whole turn, and wrap there. Made beforehand,
// so that the loop timed holds the calls alone.
std::vector<TrigArguments> FigureLikeArguments() {
  constexpr int kFigures = 8;
  constexpr int kSegmentsPerFigure = 1024;  // about the mean of the benchmarked figures
  constexpr float kTwoPi = 6.28318405f;
  SeededRandom random(kSeed);
  auto whole_from_1_to_6 = [&random] { return std::floor(1 + 6 * random.Next()); };
  std::array<float, 3> phases{};
  for (float& phase : phases) phase = random.Next() * kTwoPi;
  std::vector<TrigArguments> arguments;
  for (int figure = 0; figure < kFigures; ++figure) {
    const float whole_x = whole_from_1_to_6();
    const float whole_y = whole_from_1_to_6();
    const float freq_x = 2 * whole_x / (whole_x + whole_y);
    const float freq_y = 2 * whole_y / (whole_x + whole_y);
    const float curve_phase = random.Next() * kTwoPi;
    const float angle_step = (0.5f - random.Next()) * kTwoPi;
    std::array<float, 3> phase_steps{};
    for (float& step : phase_steps) step = 0.5f * std::pow(random.Next(), 7.0f) * kTwoPi;
    float angle = 0;
    for (int segment = 0; segment < kSegmentsPerFigure; ++segment) {
      angle += angle_step;
      for (std::size_t c = 0; c < phases.size(); ++c) {
        phases[c] += phase_steps[c];
        if (phases[c] > kTwoPi) phases[c] -= kTwoPi;
      }
      arguments.push_back(
          {freq_x * angle + curve_phase, freq_y * angle, phases[0], phases[1], phases[2]});
    }
  }
  return arguments;
}

void BM_TrigFloor(benchmark::State& state) {
  const std::vector<TrigArguments> arguments = FigureLikeArguments();
  for (auto _ : state) {
    for (const TrigArguments& a : arguments) {
      benchmark::DoNotOptimize(std::cos(a.curve_x));
      benchmark::DoNotOptimize(std::sin(a.curve_y));
      benchmark::DoNotOptimize(std::cos(a.red));
      benchmark::DoNotOptimize(std::cos(a.green));
      benchmark::DoNotOptimize(std::cos(a.blue));
    }
  }
  const auto segments = static_cast<double>(state.iterations() * arguments.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(segments));
  state.counters["time_per_segment"] =
      benchmark::Counter(segments, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrigFloor);

}  // namespace
}  // namespace kiv::bench

BENCHMARK_MAIN();
