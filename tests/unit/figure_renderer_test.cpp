#include "saver/figure_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fakes.h"
#include "platform/memory_store.h"
#include "saver/saver_window.h"
#include "settings/setting_keys.h"

namespace kiv {
namespace {

using testing::ListedRandom;
using testing::RecordingCanvas;

// A window loaded as the saver loads it, for a screen of width x height pixels.
struct LoadedSaver {
  LoadedSaver(int width, int height, const char* pen, std::deque<float> draws)
      : random(std::move(draws)) {
    const SettingValue settings[] = {
        {kLineWidthKey, pen}, {kDrawModeKey, "1"}, {kInitKey, kInitializedMark}};
    store.Save(settings);
    const LoadOutcome loaded = window.Load({width * 15, height * 15, 15, 15});
    EXPECT_FALSE(loaded.error);
  }

  RecordingCanvas canvas;
  ListedRandom random;
  MemoryStore store;
  testing::CountingCursor cursor;
  SaverWindow window{canvas, random, store, cursor};
};

TEST(DrawFigureTest, WorkedExampleOfAnInwardFigure) {
  LoadedSaver saver(1024, 768, "10",
                    {0.25f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0.1f, 0.25f, 0.5f, 0.5f});
  saver.window.Timer1Timer();
  const SaverState& state = saver.window.State();

  const float two_pi = state.TwoPi;
  EXPECT_EQ(state.PhaseStepRed, two_pi / 256);
  EXPECT_EQ(state.PhaseStepGreen, two_pi / 256);
  EXPECT_EQ(state.PhaseStepBlue, two_pi / 256);
  EXPECT_EQ(saver.random.taken, 13);
  EXPECT_EQ(saver.canvas.clears, 1);

  const auto& segments = saver.canvas.segments;
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0].x0, 1152.0f);
  EXPECT_EQ(segments[0].y0, 384.0f);
  // Exact to the last bit of a float: a step taken in the wrong precision shows here.
  EXPECT_EQ(segments[0].x1, -128.0f);
  EXPECT_EQ(segments[0].y1, 383.999207f);
  EXPECT_EQ(segments[1].x1, 1151.80005f);
  EXPECT_EQ(segments[1].y1, 383.998383f);
  EXPECT_EQ(segments[74].x0, 1137.40356f);
  EXPECT_EQ(segments[74].y0, 384.137512f);
  EXPECT_EQ(segments[74].x1, -113.203606f);
  EXPECT_EQ(segments[74].y1, 384.148621f);
  EXPECT_EQ(segments[74].colour, 10395294);
  // Each segment starts where the last one ended.
  for (std::size_t i = 1; i < segments.size(); ++i) {
    ASSERT_EQ(segments[i].x0, segments[i - 1].x1);
    ASSERT_EQ(segments[i].y0, segments[i - 1].y1);
  }
  // The radius falls by about 0.2 a segment from 640 while above 1.
  EXPECT_NEAR(static_cast<double>(segments.size()), 3195, 1);
  EXPECT_EQ(segments[0].colour, 0);  // nothing has set the pen colour before the first segment
  EXPECT_EQ(state.Direction, -1);
}

TEST(DrawFigureTest, FiguresAlternateInwardAndOutward) {
  LoadedSaver saver(800, 600, "1", {});  // every draw 0.5
  const float center_x = 400;
  saver.window.Timer1Timer();
  const auto inward = saver.canvas.segments;
  saver.canvas.segments.clear();
  saver.window.Timer1Timer();
  const auto outward = saver.canvas.segments;

  // CurvePhase is half a turn: the inward figure starts MaxRadius (500) left of the centre, the
  // outward one a pixel left of it.
  EXPECT_NEAR(inward.front().x0, center_x - 500, 0.01);
  EXPECT_NEAR(outward.front().x0, center_x - 1, 0.01);
  // The draws of 0.5 give no angle step outward: every point lies on the start line y = 300.
  for (const auto& segment : outward) ASSERT_EQ(segment.y1, 300.0f);
  // Outward, the end of the last segment stays below MaxRadius.
  EXPECT_LT(center_x - outward.back().x1, 500);
  EXPECT_EQ(saver.window.State().Direction, 1);
  EXPECT_EQ(saver.canvas.clears, 2);
}

TEST(DrawFigureTest, TakesTheColourOfTheLastSegmentIntoTheNextFigure) {
  LoadedSaver saver(640, 480, "3", {0.9f});  // large colour steps
  saver.window.Timer1Timer();
  const Colour left = saver.window.State().PenColor;
  saver.canvas.segments.clear();
  saver.window.Timer1Timer();
  EXPECT_EQ(saver.canvas.segments.front().colour, left);
  EXPECT_NE(left, 0);
}

TEST(DrawFigureTest, AFirstStepPastTheLimitDrawsOneSegment) {
  // MaxRadius 2 and a wide pen: a single radius step crosses the whole range either way.
  LoadedSaver saver(3, 3, "100", {0.99f});
  saver.window.Timer1Timer();
  EXPECT_EQ(saver.canvas.segments.size(), 1u);
  saver.canvas.segments.clear();
  saver.window.Timer1Timer();
  EXPECT_EQ(saver.canvas.segments.size(), 1u);
}

TEST(DrawFigureTest, EqualWholeFrequenciesGiveACircleAndSenseZeroCurlsSlowly) {
  // FreqX = FreqY = 1 (both draws give 4), CurvePhase 0, Sense 0 (u1 = 0.5), detuning u3 = 0.
  LoadedSaver saver(800, 600, "1", {0.5f, 0.5f, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0});
  saver.window.Timer1Timer();
  const auto& segments = saver.canvas.segments;
  // Divisions 1, so the angle only moves by the detuning: 0.03 x TwoPi x 0.5 per segment.
  const double step = 0.03 * saver.window.State().TwoPi * 0.5;
  const double angle = std::atan2(segments[0].y1 - 300.0, segments[0].x1 - 400.0);
  EXPECT_NEAR(angle, step, 1e-3);
  const double radius = std::hypot(segments[0].x1 - 400.0, segments[0].y1 - 300.0);
  EXPECT_NEAR(radius, 500, 0.01);  // FreqX = FreqY = 1: the points lie on a circle
}

// An outward figure worked by hand on a tall screen of 320 x 1600 pixels (CenterX 160, CenterY
// 800, MaxRadius 816), pen 3, with the ten draws below. They give FreqX = 4 x 2/6 = 1.33333337,
// FreqY = 2 x 2/6 = 0.666666687, CurvePhase 0; OffsetY = (0.2 x 0.75 - 0.1) x 320 = 16 and
// OffsetX = (0.2 x 0 - 0.1) x 1600 = -160, so the centre is (0, 816): x near 0 shows every bit of
// the radius. RadiusStep = (5 + 0.1 x 3) x 0.0546875 = 0.289843738; AngleStep = (0.5 - 0.3) x
// TwoPi = 1.25663674 (the draw 0.3 as a float).
class OutwardWorkedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    state.ScreenWidth = 320;
    state.ScreenHeight = 1600;
    state.CenterX = 160;
    state.CenterY = 800;
    state.MaxRadius = 816;
    state.TwoPi = static_cast<float>(3.141592 * 2);
    state.Direction = -1;
    canvas.draw_width = 3;
    DrawFigure(state, canvas, random);
    ASSERT_GE(canvas.segments.size(), 3u);
  }

  SaverState state;
  RecordingCanvas canvas;
  ListedRandom random{{0.5f, 0.2f, 0, 0.5f, 0.5f, 0.5f, 0.75f, 0, 0.0546875f, 0.3f}};
};

TEST_F(OutwardWorkedExample, TheFirstDrawMovesTheCentreByTheWidthTheSecondByTheHeight) {
  // Radius 1 and angle 0: one pixel right of the displaced centre. Scaled the other way round the
  // centre would be (160 - 32, 800 + 80).
  EXPECT_EQ(canvas.segments[0].x0, 1.0f);
  EXPECT_EQ(canvas.segments[0].y0, 816.0f);
  EXPECT_EQ(random.taken, 10);
  EXPECT_EQ(state.Direction, 1);
}

TEST_F(OutwardWorkedExample, TheAngleStepIsHalfLessTheDrawOfATurn) {
  // Angle 1.25663674 at radius 1: x = cos(1.33333337 x 1.25663674), y = 816 + sin(0.666666687 x
  // 1.25663674). The opposite sign would put the end below the start line, at y 815.256836.
  EXPECT_EQ(canvas.segments[0].x1, -0.104528032f);
  EXPECT_EQ(canvas.segments[0].y1, 816.743164f);
}

TEST_F(OutwardWorkedExample, TheRadiusGrowsByTheStepInSinglePrecisionThenByATenth) {
  // Radius (1 + 0.289843738) + 0.1 = 1.38984382, the first sum rounded to a float before the
  // tenth is added: the sum taken whole in double would be 1.3898437 and end the second segment
  // at x -1.35947251; a step of 5 + 0.2 x 3 would end it at x -1.37552035. (Adding the tenth in
  // single precision instead gives the same float for every radius from 1 up.)
  EXPECT_EQ(canvas.segments[1].x0, -0.104528032f);
  EXPECT_EQ(canvas.segments[1].x1, -1.35947263f);
  EXPECT_EQ(canvas.segments[1].y1, 817.382202f);
  // Radius 1.77968752, angle 3 x 1.25663674.
  EXPECT_EQ(canvas.segments[2].x1, 0.549952328f);
  EXPECT_EQ(canvas.segments[2].y1, 817.046082f);
}

}  // namespace
}  // namespace kiv
