/*
 * Checks that HostedSaver, drawing in a host's window, produces what SaverWindow draws on a screen
 * of the same size. SaverWindow is the reference: it gets its settings through a fake store,
 * HostedSaver takes them as numbers in its constructor, and both use equal lists of draws. Fit
 * comes before drawing and returns an error text or nothing; a second Fit begins the figures anew
 * while the random source carries on from where it was.
 */
#include "saver/hosted_saver.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "saver/saver_window.h"

namespace kiv {
namespace {

using testing::CountingCursor;
using testing::FakeStore;
using testing::ListedRandom;
using testing::RecordingCanvas;
using testing::RecordingHostWindow;

constexpr int kTwips = 15;

std::deque<float> Draws() { return {0.13f, 0.71f, 0.42f, 0.99f, 0.05f, 0.58f, 0.27f, 0.86f}; }

// What the saver itself draws for these settings on a screen of this size: two figures, one
// inward and one outward.
RecordingCanvas SaverFigures(int width, int height, const char* pen, const char* mode) {
  RecordingCanvas canvas;
  ListedRandom random(Draws());
  FakeStore store;
  store.values = {{"Init", "Initialized"}, {"LineWidth", pen}, {"DrawMode", mode}};
  CountingCursor cursor;
  SaverWindow window(canvas, random, store, cursor);
  // An EXPECT, because a failed ASSERT returns without a value and so cannot be used in a function
  // that returns a canvas.
  EXPECT_FALSE(window.Load({width * kTwips, height * kTwips, kTwips, kTwips}).error);
  window.Timer1Timer();
  window.Timer1Timer();
  return canvas;
}

// The same pen and mode twice, as the text a store holds and as the number the constructor takes.
// The two forms must agree, or the savers compared would be set up differently.
struct Setting {
  const char* pen_text;
  const char* mode_text;
  std::int16_t pen;
  std::int16_t mode;
};

TEST(HostedSaverTest, DrawsTheSaversFiguresWithItsPenAndBackground) {
  // The rows go beyond ordinary settings, to pens of 0 and -20 and modes of 7 and -1. What these
  // should lead to is read from the reference's recording, not written down here.
  for (const Setting& s : {Setting{"10", "1", 10, 1}, Setting{"3", "2", 3, 2},
                           Setting{"0", "7", 0, 7}, Setting{"-20", "-1", -20, -1}}) {
    const RecordingCanvas expected = SaverFigures(640, 480, s.pen_text, s.mode_text);
    RecordingHostWindow window;
    ListedRandom random(Draws());
    HostedSaver saver(window, random, s.pen, s.mode);
    ASSERT_FALSE(saver.Fit({640 * kTwips, 480 * kTwips, kTwips, kTwips}));
    saver.DrawNextFigure();
    saver.DrawNextFigure();
    // One seeding in all, over construction, the fit and two figures.
    EXPECT_EQ(random.seeds, 1);
    EXPECT_EQ(window.raster_op, expected.raster_op) << s.mode;
    EXPECT_EQ(window.back_colour, expected.back_colour) << s.mode;
    EXPECT_EQ(window.draw_width, expected.draw_width) << s.pen;
    EXPECT_EQ(window.clears, 2);
    EXPECT_FALSE(window.segments.empty());
    EXPECT_TRUE(window.segments == expected.segments) << s.pen << " " << s.mode;
  }
}

TEST(HostedSaverTest, ANewSizeStartsTheFiguresAgainAsTheSaverWouldForIt) {
  RecordingHostWindow window;
  ListedRandom random(Draws());
  HostedSaver saver(window, random, 10, 1);
  ASSERT_FALSE(saver.Fit({400 * kTwips, 300 * kTwips, kTwips, kTwips}));
  saver.DrawNextFigure();  // inward, and the colours have moved on
  ASSERT_EQ(saver.State().Direction, -1);
  // Drops the first figure, so that the comparison at the end covers only what is drawn at the new
  // size.
  window.segments.clear();

  ASSERT_FALSE(saver.Fit({1920 * kTwips, 1080 * kTwips, kTwips, kTwips}));
  const SaverState& state = saver.State();
  EXPECT_EQ(state.ScreenWidth, 1920);
  EXPECT_EQ(state.ScreenHeight, 1080);
  EXPECT_EQ(state.CenterX, 960);
  EXPECT_EQ(state.CenterY, 540);
  EXPECT_EQ(state.MaxRadius, 1101);
  EXPECT_EQ(state.Direction, 1);
  EXPECT_EQ(state.PhaseRed, 0);

  // The draws go on where they were, so the saver's figures for them are compared from here.
  RecordingCanvas canvas;
  FakeStore store;
  store.values = {{"Init", "Initialized"}, {"LineWidth", "10"}, {"DrawMode", "1"}};
  CountingCursor cursor;
  ListedRandom same_draws(Draws());
  // Brings the reference's list to where the hosted saver's stands. Once past the eighth draw,
  // both stay on the last value, 0.86.
  for (int i = 0; i < random.taken; ++i) same_draws.Next();
  SaverWindow reference(canvas, same_draws, store, cursor);
  ASSERT_FALSE(reference.Load({1920 * kTwips, 1080 * kTwips, kTwips, kTwips}).error);
  saver.DrawNextFigure();
  reference.Timer1Timer();
  EXPECT_TRUE(window.segments == canvas.segments);
}

TEST(HostedSaverTest, AWindowBeyondSixteenBitsIsNamedAsTheWindow) {
  RecordingHostWindow window;
  ListedRandom random;
  HostedSaver saver(window, random, 1, 1);
  const auto error = saver.Fit({40000 * kTwips, 300 * kTwips, kTwips, kTwips});
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "the window is larger than 32767 pixels on a side, which cannot be drawn on.");
}

}  // namespace
}  // namespace kiv
