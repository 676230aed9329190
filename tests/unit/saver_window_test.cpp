/*
 * Drives SaverWindow through fakes for the canvas, the random source, the store and the cursor.
 * Load turns the screen size from twips into pixels, writes the defaults if the store lacks the
 * exact first-run mark, reads width and mode, sets up the canvas and starts the timer. The tests
 * plant store values first, call Load, and then look at State(), Timer1() and what the fakes
 * recorded. Key and mouse tests load first and check when the saver ends and that the cursor is
 * shown once.
 */
#include "saver/saver_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes.h"

namespace kiv {
namespace {

using testing::CountingCursor;
using testing::FakeStore;
using ::testing::HasSubstr;
using testing::ListedRandom;
using testing::RecordingCanvas;

class SaverWindowTest : public ::testing::Test {
 protected:
  LoadOutcome Load(int width = 1024, int height = 768) {
    // Twips are given at 15 to the pixel on both axes, so the divisions in Load give back exactly
    // the width and height passed here.
    return window.Load({width * 15, height * 15, 15, 15});
  }
  void Store(const std::string& width, const std::string& mode) {
    // Replaces the whole store and includes the exact mark, so a following Load reads these values
    // instead of writing defaults over them.
    store.values = {{"Init", "Initialized"}, {"LineWidth", width}, {"DrawMode", mode}};
  }

  RecordingCanvas canvas;
  ListedRandom random;
  FakeStore store;
  CountingCursor cursor;
  // Declared last because it is built from the four fakes above, which therefore also outlive it.
  SaverWindow window{canvas, random, store, cursor};
};

struct ScreenCase {
  int width, height;
  // The radius is the distance from the centre to a corner: for 1024 x 768 it is the root of 512²
  // + 384², which is 640. In the 1365 x 767 row the centre is 682.5 and 383.5, and rounding to
  // even takes the first down to 682 and the second up to 384.
  int center_x, center_y, max_radius;
};

class ScreenSetUpTest : public SaverWindowTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenSetUpTest, CentresAndRadiusRoundHalfToEven) {
  const ScreenCase& c = GetParam();
  ASSERT_FALSE(Load(c.width, c.height).error);
  const SaverState& state = window.State();
  EXPECT_EQ(state.ScreenWidth, c.width);
  EXPECT_EQ(state.ScreenHeight, c.height);
  EXPECT_EQ(state.CenterX, c.center_x);
  EXPECT_EQ(state.CenterY, c.center_y);
  EXPECT_EQ(state.MaxRadius, c.max_radius);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenSetUpTest,
                         ::testing::Values(ScreenCase{1024, 768, 512, 384, 640},
                                           ScreenCase{1280, 1024, 640, 512, 820},
                                           ScreenCase{1920, 1080, 960, 540, 1101},
                                           ScreenCase{1365, 767, 682, 384, 783},
                                           ScreenCase{800, 600, 400, 300, 500}));

TEST_F(SaverWindowTest, TwipsDivideInSinglePrecision) {
  // 16400885 / 1001 is 16384.5005: a float quotient is 16384.5, which rounds to even; a double
  // one would round up to 16385.
  ASSERT_FALSE(window.Load({16400885, 1080 * 20, 1001, 20}).error);
  EXPECT_EQ(window.State().ScreenWidth, 16384);
  EXPECT_EQ(window.State().ScreenHeight, 1080);
}

TEST_F(SaverWindowTest, LoadSetsTheFixedStateAndStartsTheTimer) {
  EXPECT_FALSE(window.Timer1().Enabled);
  ASSERT_FALSE(Load().error);
  const SaverState& state = window.State();
  // Compared exactly and slightly below the float nearest to 2π, about 6.2831855, so a more
  // precise constant would fail here.
  EXPECT_EQ(state.TwoPi, 6.28318405f);
  EXPECT_EQ(state.Direction, 1);
  EXPECT_EQ(state.PenColor, 0);
  EXPECT_EQ(random.seeds, 1);
  EXPECT_EQ(window.Timer1().Interval, 1);
  EXPECT_TRUE(window.Timer1().Enabled);
}

TEST_F(SaverWindowTest, FirstRunWritesAllDefaultsBeforeReading) {
  ASSERT_FALSE(Load().error);
  ASSERT_EQ(store.saves.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> defaults{
      {"LineWidth", "10"}, {"RStep", "11"},   {"GStep", "13"},        {"BStep", "17"},
      {"MoveOn", "1"},     {"DrawMode", "1"}, {"Init", "Initialized"}};
  // One save holds everything, with the mark at the end.
  EXPECT_EQ(store.saves[0], defaults);
  EXPECT_EQ(window.State().InitMark, "1");  // the missing marker reads as the default
  EXPECT_EQ(canvas.draw_width, 10);
  EXPECT_EQ(canvas.raster_op, RasterOp::kCopyPen);
  EXPECT_EQ(canvas.back_colour, kBlack);
}

TEST_F(SaverWindowTest, AMarkInAnotherCaseCountsAsFirstRun) {
  Store("25", "2");
  // Differs from the mark in its first letter only, yet the stored width 25 is lost.
  store.values["Init"] = "initialized";
  ASSERT_FALSE(Load().error);
  EXPECT_EQ(store.saves.size(), 1u);
  EXPECT_EQ(canvas.draw_width, 10);  // the user's width is replaced by the default
}

TEST_F(SaverWindowTest, AnInitializedStoreIsOnlyRead) {
  Store("25", "2");
  ASSERT_FALSE(Load().error);
  EXPECT_TRUE(store.saves.empty());
  EXPECT_EQ(window.State().InitMark, "Initialized");
  EXPECT_EQ(canvas.draw_width, 25);
  EXPECT_EQ(canvas.raster_op, RasterOp::kMergePenNot);
  EXPECT_EQ(canvas.back_colour, kWhite);
}

TEST_F(SaverWindowTest, AMissingWidthDrawsOnePixelWide) {
  store.values = {{"Init", "Initialized"}};
  ASSERT_FALSE(Load().error);
  // The fallback for a missing width is 1, unlike the 10 that a first run stores. With the mark
  // present no defaults are written, so the fallback applies.
  EXPECT_EQ(canvas.draw_width, 1);
  EXPECT_EQ(canvas.raster_op, RasterOp::kCopyPen);
}

struct WidthCase {
  const char* text;
  int pen;
};

class PenWidthTest : public SaverWindowTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PenWidthTest, RoundsHalfToEvenAndKeepsAtLeastOnePixel) {
  Store(GetParam().text, "1");
  ASSERT_FALSE(Load().error);
  EXPECT_EQ(canvas.draw_width, GetParam().pen);
}

// 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour. 0 and -32768 are valid numbers
// that are raised to 1; both ends of the signed 16-bit range are accepted, while 40000 is an error
// in the test further down.
INSTANTIATE_TEST_SUITE_P(Table, PenWidthTest,
                         ::testing::Values(WidthCase{"2.5", 2}, WidthCase{"3.5", 4},
                                           WidthCase{" 12 ", 12}, WidthCase{"0", 1},
                                           WidthCase{"-32768", 1}, WidthCase{"32767", 32767}));

TEST_F(SaverWindowTest, OtherModesKeepTheDesignRasterOpAndBackground) {
  for (const char* mode : {"0", "3", "-1"}) {
    // Each mode needs a new canvas, since the check is that these two fields were never set.
    RecordingCanvas fresh;
    SaverWindow other(fresh, random, store, cursor);
    Store("4", mode);
    ASSERT_FALSE(other.Load({1024 * 15, 768 * 15, 15, 15}).error);
    EXPECT_FALSE(fresh.raster_op.has_value()) << mode;
    EXPECT_FALSE(fresh.back_colour.has_value()) << mode;
    EXPECT_EQ(fresh.draw_width, 4) << mode;
  }
}

TEST_F(SaverWindowTest, ABadStoredNumberStopsTheLoadWithoutChangingAnything) {
  struct Case {
    const char* width;
    const char* mode;
    const char* named;
  };
  // An empty mode is a bad number, not a missing value, and a comma is not taken as a decimal
  // point.
  for (const Case& c :
       {Case{"abc", "1", "\"LineWidth\" = \"abc\""},
        Case{"40000", "1", "\"LineWidth\" = \"40000\""}, Case{"5", "", "\"DrawMode\" = \"\""},
        Case{"5", "2,5", "\"DrawMode\" = \"2,5\""}}) {
    RecordingCanvas fresh;
    // A window that has not been loaded has its timer off, so the check below shows that the
    // failed Load did not start it.
    SaverWindow other(fresh, random, store, cursor);
    Store(c.width, c.mode);
    const LoadOutcome outcome = other.Load({1024 * 15, 768 * 15, 15, 15});
    ASSERT_TRUE(outcome.error) << c.named;
    EXPECT_THAT(*outcome.error, HasSubstr(c.named));
    EXPECT_THAT(*outcome.error, HasSubstr(store.Location()));
    EXPECT_TRUE(store.saves.empty());
    EXPECT_FALSE(other.Timer1().Enabled);
    EXPECT_FALSE(fresh.raster_op.has_value());
  }
}

TEST_F(SaverWindowTest, AFailedFirstRunWriteIsAWarningAndTheSaverReadsOn) {
  store.save_error = "disk full";
  const LoadOutcome outcome = Load();
  EXPECT_FALSE(outcome.error);
  ASSERT_TRUE(outcome.warning);
  EXPECT_EQ(*outcome.warning, "disk full");
  EXPECT_EQ(canvas.draw_width, 1);  // nothing was stored, so the missing width reads as 1
  EXPECT_TRUE(window.Timer1().Enabled);
}

// 40000 pixels is more than 32767, the largest signed 16-bit number.
TEST_F(SaverWindowTest, ATooLargeScreenIsAnError) { EXPECT_TRUE(Load(40000, 100).error); }

TEST_F(SaverWindowTest, AnyKeyShowsTheCursorAndEnds) {
  ASSERT_FALSE(Load().error);
  EXPECT_EQ(window.KeyDown(), SaverEnd::kYes);
  EXPECT_EQ(cursor.counter, 1);
}

TEST_F(SaverWindowTest, MouseEndsOnlyWhenBothAxesLeaveTheFirstPosition) {
  ASSERT_FALSE(Load().error);
  struct Move {
    float x, y;
    SaverEnd expected;
  };
  // The first position is kept for good; moves along its row or column never end the saver.
  const Move moves[] = {{100, 200, SaverEnd::kNo},    {100, 250, SaverEnd::kNo},
                        {300, 200, SaverEnd::kNo},    {100, 200, SaverEnd::kNo},
                        {100.5f, 200, SaverEnd::kNo}, {300, 250, SaverEnd::kYes}};
  for (const Move& move : moves) {
    EXPECT_EQ(window.MouseMove(move.x, move.y), move.expected) << move.x << "," << move.y;
  }
  EXPECT_EQ(cursor.counter, 1);
}

TEST_F(SaverWindowTest, TheFirstMoveNeverEndsWhereverItIs) {
  ASSERT_FALSE(Load().error);
  // The origin is a position like any other: (0, 5) shares its x, while (1, 1) leaves both axes by
  // a single unit, which is enough.
  EXPECT_EQ(window.MouseMove(0, 0), SaverEnd::kNo);
  EXPECT_EQ(window.MouseMove(0, 5), SaverEnd::kNo);
  EXPECT_EQ(window.MouseMove(1, 1), SaverEnd::kYes);
}

}  // namespace
}  // namespace kiv
