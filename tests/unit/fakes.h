/*
 * Stands in for the platform layer, so that code driving a surface, random source, settings store
 * or cursor can run without a display and its effects can be read afterwards. Calls come in
 * through the overridden interface methods and land in public fields, which a test reads, or sets
 * beforehand to choose a screen size or a failure. The surface fakes share one recording base, so
 * what was drawn on a saver's canvas and on a host's window can be compared segment by segment.
 */
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/platform.h"
#include "platform/random_source.h"
#include "platform/settings_store.h"

namespace kiv::testing {

struct Segment {
  float x0, y0, x1, y1;
  Colour colour;
  // Compares the floats with no tolerance, so recordings that are equal hold the same coordinates,
  // not merely close ones.
  bool operator==(const Segment&) const = default;
};

// Records what the saver draws and how it sets its surface up.
template <typename Surface>
class Recording : public Surface {
 public:
  void SetRasterOp(RasterOp op) override { raster_op = op; }
  void SetBackColour(Colour colour) override { back_colour = colour; }
  void SetDrawWidth(std::int16_t pixels) override { draw_width = pixels; }
  std::int16_t DrawWidth() const override { return draw_width; }
  void Clear() override { ++clears; }
  void Line(float x0, float y0, float x1, float y1, Colour colour) override {
    segments.push_back({x0, y0, x1, y1, colour});
  }

  // Empty until the setter is called, so a test can tell an operation that was never set from one
  // that was.
  std::optional<RasterOp> raster_op;
  std::optional<Colour> back_colour;
  std::int16_t draw_width = 1;
  int clears = 0;
  std::vector<Segment> segments;
};

// The saver's own window.
class RecordingCanvas : public Recording<SaverSurface> {
 public:
  ScreenMetrics Screen() const override { return screen; }
  void PlaceTopmost(int left, int top, int width, int height) override {
    placed = {left, top, width, height};
  }

  ScreenMetrics screen{1365 * 15, 767 * 15, 15, 15};
  std::optional<std::array<int, 4>> placed;
};

// A host's window.
class RecordingHostWindow : public Recording<HostWindow> {
 public:
  ScreenMetrics Size() const override { return size; }

  ScreenMetrics size{400 * 15, 300 * 15, 15, 15};
};

// Hands out the listed draws in order, then repeats the last one.
class ListedRandom : public RandomSource {
 public:
  explicit ListedRandom(std::deque<float> draws = {}) : draws_(std::move(draws)) {}
  // Only counts the call; the place in the list stays, so the draws remain predictable after
  // seeding.
  void SeedFromClock() override { ++seeds; }
  float Next() override {
    ++taken;
    // The last value is not popped: {0.9f} gives 0.9 on every call, and {0.25f, 0.5f} gives 0.25
    // once and 0.5 from then on.
    if (draws_.size() > 1) {
      const float value = draws_.front();
      draws_.pop_front();
      return value;
    }
    return draws_.empty() ? 0.5f : draws_.front();
  }
  int seeds = 0;
  int taken = 0;

 private:
  std::deque<float> draws_;
};

// A settings store in memory that records each save and can be told to fail.
class FakeStore : public SettingsStore {
 public:
  std::optional<std::string> Open() override { return open_error; }
  std::string Get(std::string_view key, std::string_view fallback) const override {
    const auto it = values.find(std::string(key));
    return it != values.end() ? it->second : std::string(fallback);
  }
  std::optional<std::string> Save(std::span<const SettingValue> batch) override {
    // Checked before the batch is touched, so a save told to fail leaves both values and saves as
    // they were.
    if (save_error) return save_error;
    std::vector<std::pair<std::string, std::string>> saved;
    for (const SettingValue& value : batch) {
      values[std::string(value.key)] = value.text;
      saved.emplace_back(value.key, value.text);
    }
    saves.push_back(saved);
    return std::nullopt;
  }
  std::string Location() const override { return "/home/user/.config/KivR100/settings.ini"; }

  std::map<std::string, std::string> values;
  std::vector<std::vector<std::pair<std::string, std::string>>> saves;
  std::optional<std::string> open_error;
  std::optional<std::string> save_error;
};

class CountingCursor : public CursorControl {
 public:
  void ShowCursor(bool show) override { counter += show ? 1 : -1; }
  int counter = 0;
};

}  // namespace kiv::testing
