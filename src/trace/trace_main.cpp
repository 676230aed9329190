// Replays the saver's figures as text: a line per segment, for checking the drawing exactly and
// for feeding other programs the same segments the saver draws.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/memory_store.h"
#include "platform/platform.h"
#include "platform/seeded_random.h"
#include "saver/saver_window.h"
#include "settings/quoted.h"
#include "settings/setting_keys.h"
#include "trace/trace_options.h"

namespace kiv::trace {
namespace {

constexpr int kBadUse = 2;
constexpr std::int32_t kTwipsPerPixel = 15;

class PrintingCanvas final : public Canvas {
 public:
  void SetRasterOp(RasterOp) override {}
  void SetBackColour(Colour) override {}
  void SetDrawWidth(std::int16_t pixels) override { width_ = pixels; }
  std::int16_t DrawWidth() const override { return width_; }
  void Clear() override { std::fputs("clear\n", stdout); }
  void Line(float x0, float y0, float x1, float y1, Colour colour) override {
    std::printf("line %.9g %.9g %.9g %.9g %d\n", x0, y0, x1, y1, static_cast<int>(colour));
  }

 private:
  std::int16_t width_ = 1;
};

struct DrawsRanOut {};
struct BadDraws {
  std::string problem;  // for a message of its own
};

// The draws of a file, in order, read as they are taken; the replay stops when they run out or a
// line is no draw.
class ListedDraws final : public RandomSource {
 public:
  ListedDraws(std::istream& in, std::string name) : reader_(in), name_(std::move(name)) {}
  void SeedFromClock() override {}
  float Next() override {
    float draw = 0;
    std::string problem;
    switch (reader_.Next(draw, problem)) {
      case DrawsReader::Result::kDraw:
        return draw;
      case DrawsReader::Result::kEnd:
        throw DrawsRanOut{};
      case DrawsReader::Result::kBad:
        break;
    }
    throw BadDraws{"the draws file " + name_ + ": " + problem};
  }

 private:
  DrawsReader reader_;
  std::string name_;
};

// The seeded sequence, kept as seeded: the window's own seeding from the clock is left out.
class FixedSeed final : public RandomSource {
 public:
  explicit FixedSeed(std::uint32_t seed) : random_(seed) {}
  void SeedFromClock() override {}
  float Next() override { return random_.Next(); }

 private:
  SeededRandom random_;
};

class NoCursor final : public CursorControl {
 public:
  void ShowCursor(bool) override {}
};

int Fail(const std::string& problem) {
  std::fprintf(stderr, "kivsaver-trace: %s\n%.*s\n", problem.c_str(),
               static_cast<int>(kUsage.size()), kUsage.data());
  return kBadUse;
}

int Run(const TraceOptions& options, RandomSource& random) {
  MemoryStore store;
  const SettingValue settings[] = {
      {kLineWidthKey, options.pen}, {kDrawModeKey, "1"}, {kInitKey, kInitializedMark}};
  store.Save(settings);

  PrintingCanvas canvas;
  NoCursor cursor;
  SaverWindow window(canvas, random, store, cursor);
  const LoadOutcome loaded =
      window.Load({options.width * kTwipsPerPixel, options.height * kTwipsPerPixel, kTwipsPerPixel,
                   kTwipsPerPixel});
  if (loaded.error) return Fail(*loaded.error);
  long figure = 0;
  try {
    for (; figure < options.figures; ++figure) window.Timer1Timer();
  } catch (const DrawsRanOut&) {
    std::fflush(stdout);
    std::fprintf(stderr, "kivsaver-trace: the draws ran out during figure %ld\n", figure + 1);
    return kBadUse;
  } catch (const BadDraws& bad) {
    std::fflush(stdout);
    std::fprintf(stderr, "kivsaver-trace: %s\n", bad.problem.c_str());
    return kBadUse;
  }
  return 0;
}

}  // namespace
}  // namespace kiv::trace

int main(int argc, char** argv) {
  using namespace kiv::trace;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string problem;
  const auto options = ParseTraceOptions(args, problem);
  if (!options) return Fail(problem);

  if (options->seed) {
    FixedSeed random(*options->seed);
    return Run(*options, random);
  }
  const std::string name = kiv::Quoted(*options->draws_file);
  std::ifstream file(*options->draws_file, std::ios::binary);
  // A folder opens as a file on some systems and fails only when read.
  file.peek();
  if (!file.is_open() || file.bad()) return Fail("cannot read the draws file " + name);
  ListedDraws random(file, name);
  return Run(*options, random);
}
