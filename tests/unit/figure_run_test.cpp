/*
 * Checks FigureRun against SaverWindow, which serves as the reference: both get the same screen,
 * pen width and list of draws, and must then record identical segments. The tests fit a run to a
 * screen before drawing and follow its state from there, through alternating figures, beside a
 * second run, and across a new fit that puts direction and colour back.
 */
#include "saver/figure_run.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "saver/saver_window.h"

namespace kiv {
namespace {

using testing::CountingCursor;
using testing::FakeStore;
using testing::ListedRandom;
using testing::RecordingCanvas;

constexpr int kTwips = 15;

// Takes pixels and scales them: Screen(1024, 768) is {15360, 11520, 15, 15}.
ScreenMetrics Screen(int width, int height) {
  return {width * kTwips, height * kTwips, kTwips, kTwips};
}

std::deque<float> Draws() { return {0.31f, 0.62f, 0.08f, 0.77f, 0.45f, 0.93f, 0.19f, 0.5f}; }

TEST(FigureRunTest, DrawsWhatTheSaverWindowDrawsOnAScreenOfItsSize) {
  for (const auto& [width, height] : {std::pair{1024, 768}, {1365, 767}, {3840, 2160}, {1, 1}}) {
    RecordingCanvas expected;
    ListedRandom saver_draws(Draws());
    FakeStore store;
    store.values = {{"Init", "Initialized"}, {"LineWidth", "7"}, {"DrawMode", "1"}};
    CountingCursor cursor;
    SaverWindow window(expected, saver_draws, store, cursor);
    ASSERT_FALSE(window.Load(Screen(width, height)).error);

    RecordingCanvas canvas;
    // The run is given no store, so the pen width that the store holds for the window is set on
    // the canvas directly.
    canvas.SetDrawWidth(7);
    // A second copy of the list, because a shared one would hand the run the values that follow
    // the window's.
    ListedRandom draws(Draws());
    FigureRun run(canvas, draws);
    ASSERT_TRUE(run.Fit(Screen(width, height)));
    for (int figure = 0; figure < 3; ++figure) {
      window.Timer1Timer();
      run.DrawNextFigure();
    }
    EXPECT_EQ(canvas.clears, 3);
    EXPECT_TRUE(canvas.segments == expected.segments) << width << "x" << height;
    EXPECT_EQ(run.State().Direction, window.State().Direction);
    EXPECT_EQ(run.State().PenColor, window.State().PenColor);
    EXPECT_EQ(run.State().PhaseBlue, window.State().PhaseBlue);
  }
}

// Screens side by side: each run keeps its own figures and colours, whatever the others draw.
TEST(FigureRunTest, RunsOnTwoCanvasesKeepTheirOwnState) {
  RecordingCanvas left_canvas;
  RecordingCanvas right_canvas;
  ListedRandom shared(Draws());
  FigureRun left(left_canvas, shared);
  FigureRun right(right_canvas, shared);
  ASSERT_TRUE(left.Fit(Screen(800, 600)));
  ASSERT_TRUE(right.Fit(Screen(1920, 1080)));
  left.DrawNextFigure();
  // A copy, not a reference, so it still holds the left run's values after the right run has
  // drawn.
  const SaverState after_first = left.State();
  right.DrawNextFigure();
  EXPECT_EQ(left.State().PenColor, after_first.PenColor);
  EXPECT_EQ(left.State().PhaseRed, after_first.PhaseRed);
  EXPECT_EQ(left.State().Direction, -1);
  EXPECT_EQ(right.State().Direction, -1);
  // Half the diagonal as a whole number: the root of 960 x 960 + 540 x 540 is about 1101.45, and
  // 400 and 300 give exactly 500.
  EXPECT_EQ(right.State().MaxRadius, 1101);
  EXPECT_EQ(left.State().MaxRadius, 500);
  // The right run's first segment has the colour a saver's first figure starts with.
  ASSERT_FALSE(right_canvas.segments.empty());
  EXPECT_EQ(right_canvas.segments.front().colour, Colour{0});
  EXPECT_NE(after_first.PenColor, Colour{0});
}

TEST(FigureRunTest, FitStartsTheFiguresAgainAndRefusesSidesBeyondSixteenBits) {
  RecordingCanvas canvas;
  ListedRandom draws(Draws());
  FigureRun run(canvas, draws);
  ASSERT_TRUE(run.Fit(Screen(640, 480)));
  run.DrawNextFigure();
  ASSERT_EQ(run.State().Direction, -1);
  ASSERT_NE(run.State().PenColor, 0);

  // 32767 is the largest signed 16-bit value, so this width fits and the 32768 below is the first
  // that does not.
  ASSERT_TRUE(run.Fit(Screen(32767, 100)));
  EXPECT_EQ(run.State().Direction, 1);
  EXPECT_EQ(run.State().PenColor, 0);
  EXPECT_EQ(run.State().ScreenWidth, 32767);
  EXPECT_EQ(run.State().CenterY, 50);

  EXPECT_FALSE(run.Fit(Screen(32768, 100)));
  EXPECT_FALSE(run.Fit(Screen(100, 40000)));
}

}  // namespace
}  // namespace kiv
