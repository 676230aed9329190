#include "startup/main.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes.h"
#include "saver/saver_window.h"

namespace kiv {
namespace {

using testing::FakeStore;
using testing::ListedRandom;

TEST(ModeOfTest, ComparesTheWholeTextExactly) {
  struct Case {
    const char* text;
    StartMode mode;
  };
  for (const Case& c : {Case{"", StartMode::kSettings}, Case{"/c", StartMode::kSettings},
                        Case{"/C", StartMode::kSettings}, Case{"/s", StartMode::kSaver},
                        Case{"/S", StartMode::kSaver}, Case{"/c:1234", StartMode::kNothing},
                        Case{"/p 1234", StartMode::kNothing}, Case{"/s extra", StartMode::kNothing},
                        Case{" /s", StartMode::kNothing}, Case{"/s ", StartMode::kNothing},
                        Case{"s", StartMode::kNothing}, Case{"--help", StartMode::kNothing},
                        Case{"/a", StartMode::kNothing}, Case{" ", StartMode::kNothing}}) {
    EXPECT_EQ(ModeOf(c.text), c.mode) << '"' << c.text << '"';
  }
}

class FakePlatform : public Platform {
 public:
  bool PreviousInstance() override {
    ++instance_checks;
    return previous_instance;
  }
  std::string ArgumentText() const override { return arguments; }
  SettingsStore& Settings() override { return store; }
  RandomSource& Random() override { return random; }
  void ShowCursor(bool show) override {
    cursor += show ? 1 : -1;
    cursor_when_surface_made = surface_made ? cursor_when_surface_made : cursor;
  }
  SaverSurface* CreateSaverSurface() override {
    surface_made = true;
    return no_display ? nullptr : &surface;
  }
  int RunSaverEvents(SaverWindow& window) override {
    ++event_loops;
    cursor_while_running = cursor;
    return window.KeyDown() == SaverEnd::kYes ? 0 : 9;
  }
  int ShowSettingsDialog(SettingsDialog&) override {
    ++dialogs;
    return 0;
  }
  void Report(std::string_view message) override { errors.emplace_back(message); }

  int instance_checks = 0;

  bool previous_instance = false;
  std::string arguments;
  FakeStore store;
  ListedRandom random;
  testing::RecordingCanvas surface;
  bool no_display = false;
  bool surface_made = false;
  int cursor = 0;
  int cursor_when_surface_made = 0;
  int cursor_while_running = 0;
  int event_loops = 0;
  int dialogs = 0;
  std::vector<std::string> errors;
};

TEST(MainTest, TheSaverHidesTheCursorCoversTheScreenAndRuns) {
  FakePlatform platform;
  platform.arguments = "/s";
  EXPECT_EQ(Main(platform), 0);
  EXPECT_EQ(platform.cursor_when_surface_made, -1);
  EXPECT_EQ(platform.cursor_while_running, -1);
  EXPECT_EQ(platform.cursor, 0);  // the key showed it again
  ASSERT_TRUE(platform.surface.placed);
  EXPECT_EQ(*platform.surface.placed, (std::array<int, 4>{0, 0, 1365, 767}));
  EXPECT_EQ(platform.event_loops, 1);
  EXPECT_EQ(platform.store.values["Init"], "Initialized");
}

TEST(MainTest, SettingsArgumentsShowTheDialogOnly) {
  for (const char* arguments : {"", "/c", "/C"}) {
    FakePlatform platform;
    platform.arguments = arguments;
    EXPECT_EQ(Main(platform), 0);
    EXPECT_EQ(platform.dialogs, 1);
    EXPECT_FALSE(platform.surface_made);
    EXPECT_EQ(platform.cursor, 0);
  }
}

TEST(MainTest, OtherArgumentsAndASecondInstanceDoNothing) {
  struct Case {
    const char* arguments;
    bool previous;
  };
  for (const Case& c :
       {Case{"/c:1234", false}, Case{"x", false}, Case{"/s", true}, Case{"", true}}) {
    FakePlatform platform;
    platform.arguments = c.arguments;
    platform.previous_instance = c.previous;
    platform.store.open_error = "must not be opened";
    EXPECT_EQ(Main(platform), 0);
    EXPECT_EQ(platform.dialogs + platform.event_loops, 0);
    EXPECT_FALSE(platform.surface_made);
    EXPECT_TRUE(platform.errors.empty());
    EXPECT_EQ(platform.cursor, 0);
  }
}

TEST(MainTest, UnknownArgumentsEndBeforeTheInstanceIsClaimed) {
  FakePlatform platform;
  platform.arguments = "--help";
  EXPECT_EQ(Main(platform), 0);
  EXPECT_EQ(platform.instance_checks, 0);
}

TEST(MainTest, AFailedFirstRunWriteBesideABadValueReportsOnlyWhyItStops) {
  FakePlatform platform;
  platform.arguments = "/s";
  platform.store.values = {{"LineWidth", "abc"}};  // no "Init": the defaults would replace it
  platform.store.save_error = "cannot write the settings file: Read-only file system";
  EXPECT_EQ(Main(platform), 1);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("\"abc\""), std::string::npos) << platform.errors[0];
  EXPECT_EQ(platform.cursor, 0);
}

TEST(MainTest, AnUnreadableStoreStopsEitherModeWithStatusOne) {
  for (const char* arguments : {"/s", "/c"}) {
    FakePlatform platform;
    platform.arguments = arguments;
    platform.store.open_error = "the settings file x cannot be read";
    EXPECT_EQ(Main(platform), 1);
    EXPECT_EQ(platform.errors, std::vector<std::string>{"the settings file x cannot be read"});
    EXPECT_EQ(platform.dialogs + platform.event_loops, 0);
    EXPECT_EQ(platform.cursor, 0);
    EXPECT_TRUE(platform.store.saves.empty());
  }
}

TEST(MainTest, ABadStoredWidthShowsTheCursorReportsOnceAndDrawsNothing) {
  FakePlatform platform;
  platform.arguments = "/S";
  platform.store.values = {{"Init", "Initialized"}, {"LineWidth", "wide"}, {"DrawMode", "1"}};
  EXPECT_EQ(Main(platform), 1);
  EXPECT_EQ(platform.cursor, 0);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_FALSE(platform.surface.placed);
  EXPECT_EQ(platform.event_loops, 0);
  EXPECT_EQ(platform.surface.clears, 0);
}

TEST(MainTest, NoDisplayShowsTheCursorAgainAndFails) {
  FakePlatform platform;
  platform.arguments = "/s";
  platform.no_display = true;
  EXPECT_EQ(Main(platform), 1);
  EXPECT_EQ(platform.cursor, 0);
  EXPECT_EQ(platform.event_loops, 0);
}

TEST(MainTest, AFailedFirstRunWriteIsReportedAndTheSaverStillRuns) {
  FakePlatform platform;
  platform.arguments = "/s";
  platform.store.save_error = "cannot write the settings file: No space left on device";
  EXPECT_EQ(Main(platform), 0);
  EXPECT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.event_loops, 1);
}

}  // namespace
}  // namespace kiv
