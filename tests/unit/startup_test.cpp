/*
 * Tests the path from the command line to a running mode, with a fake platform that counts what
 * Main asks of it. ModeOf picks settings, saver or nothing from the argument text; Main then
 * checks for an earlier instance, opens the store and starts the dialog or the saver. The second
 * half covers a saver drawn in a window that a host hands over, which goes through SaverHosting
 * and uses neither the instance check nor the cursor and writes nothing to the store. Tests set
 * the fake's fields first, call Main once per platform, and compare its status with the counters
 * and recorded messages.
 */
#include "startup/main.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes.h"
#include "saver/hosted_saver.h"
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
  // No text at all means settings. Blanks are not trimmed, so " /s" and "/s " start nothing, and
  // neither does a known switch with something after it.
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

// Answers Main from plain fields and counts its calls. A count of zero shows that a step was not
// taken, which matters for the runs that must end early.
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
    // Kept as a running sum: -1 means hidden once, and 0 at the end means that each hide was
    // matched by a show.
    cursor += show ? 1 : -1;
    // Follows the counter until the surface is asked for and then stays frozen. If the cursor were
    // hidden only after that, this would still be 0 and the saver test would fail.
    cursor_when_surface_made = surface_made ? cursor_when_surface_made : cursor;
  }
  SaverSurface* CreateSaverSurface() override {
    // Set even when no surface is returned, so it records the request and not its success.
    surface_made = true;
    return no_display ? nullptr : &surface;
  }
  int RunSaverEvents(SaverWindow& window) override {
    ++event_loops;
    cursor_while_running = cursor;
    // Stands in for the event loop with a single key press, which shows the cursor again and ends
    // the saver. The 9 is a status no test expects, so a key that failed to end it would be
    // noticed.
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
  // The store began empty, so the mark shows that the saver did its first run on the way.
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
    // Opening the store would now give an error message and status 1, so status 0 without messages
    // proves that it was left alone.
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
  // The arguments are judged before the instance check, so a start with unknown ones cannot get in
  // the way of a real one.
  EXPECT_EQ(platform.instance_checks, 0);
}

TEST(MainTest, AFailedFirstRunWriteBesideABadValueReportsOnlyWhyItStops) {
  FakePlatform platform;
  platform.arguments = "/s";
  platform.store.values = {{"LineWidth", "abc"}};  // no "Init": the defaults would replace it
  // The failed write leaves "abc" in place, and reading it then stops the saver. Of the two
  // problems, the failed write would only have been a warning, so just the bad value is reported.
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
    // The store's own message is passed on unchanged, once, and neither the dialog nor the saver
    // starts.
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
  // The bad width is found before the surface is placed or cleared, so nothing appears on the
  // screen.
  EXPECT_FALSE(platform.surface.placed);
  EXPECT_EQ(platform.event_loops, 0);
  EXPECT_EQ(platform.surface.clears, 0);
}

TEST(MainTest, NoDisplayShowsTheCursorAgainAndFails) {
  FakePlatform platform;
  platform.arguments = "/s";
  // The cursor is hidden before the surface is requested, so this way out has to show it again.
  platform.no_display = true;
  EXPECT_EQ(Main(platform), 1);
  EXPECT_EQ(platform.cursor, 0);
  EXPECT_EQ(platform.event_loops, 0);
}

TEST(MainTest, AFailedFirstRunWriteIsReportedAndTheSaverStillRuns) {
  FakePlatform platform;
  platform.arguments = "/s";
  platform.store.save_error = "cannot write the settings file: No space left on device";
  // Without a bad value the same failed write is just a warning: it is reported, the saver runs,
  // and the status stays 0.
  EXPECT_EQ(Main(platform), 0);
  EXPECT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.event_loops, 1);
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

using testing::FakeStore;

// A host's start: its arguments, its environment and the window it hands over.
class FakeHosting : public SaverHosting {
 public:
  std::vector<std::string> Arguments() const override { return arguments; }
  std::optional<std::string> Environment(std::string_view name) const override {
    if (name == "XSCREENSAVER_WINDOW") return host_window;
    return std::nullopt;
  }
  // Follows the contract Main depends on: a window, or null with the reason in problem. An id of
  // nullopt stands for the root window.
  HostWindow* OpenHostWindow(std::optional<std::uint32_t> id, std::string& problem) override {
    ++opens;
    opened = id;
    if (!open_error) return &window;
    problem = *open_error;
    return nullptr;
  }
  std::optional<std::string> RunHostedFigures(HostedSaver& saver,
                                              std::chrono::microseconds delay) override {
    ++runs;
    run_delay = delay;
    // Copied before drawing, so the tests see the state as set up and can still read it after Main
    // has returned.
    state = saver.State();
    saver.DrawNextFigure();
    // One figure is drawn even when an error is to be returned, as if the host's display failed
    // during the run.
    return run_error;
  }

  std::vector<std::string> arguments;
  std::optional<std::string> host_window;
  testing::RecordingHostWindow window;
  std::optional<std::string> open_error;
  std::optional<std::string> run_error;
  int opens = 0;
  std::optional<std::uint32_t> opened;
  int runs = 0;
  // Starts below zero so that a run with no delay could be told from no run at all.
  std::chrono::microseconds run_delay{-1};
  SaverState state;
};

class HostedPlatform : public FakePlatform {
 public:
  HostedPlatform(std::vector<std::string> words, std::optional<std::string> host_window = {}) {
    // Builds the single text that ModeOf sees, while the hosting side gets the separate words.
    // This has to come before the move below, which empties the vector.
    for (const std::string& word : words) arguments += (arguments.empty() ? "" : " ") + word;
    hosting.arguments = std::move(words);
    hosting.host_window = std::move(host_window);
  }
  // FakePlatform does not override this, which is how the last test gets a platform without hosts.
  SaverHosting* Hosting() override { return &hosting; }

  FakeHosting hosting;
};

// Nothing of the saver's own start: no lock, no window of its own, no cursor, no first-run write.
void ExpectHostedOnly(const HostedPlatform& platform) {
  EXPECT_EQ(platform.instance_checks, 0);
  EXPECT_FALSE(platform.surface_made);
  EXPECT_EQ(platform.event_loops + platform.dialogs, 0);
  EXPECT_EQ(platform.cursor, 0);
  EXPECT_TRUE(platform.store.saves.empty());
}

TEST(HostedMainTest, DrawsInTheHostsWindowWithoutLockOrWrite) {
  HostedPlatform platform({"--root", "--delay", "50000"}, "0x600008");
  EXPECT_EQ(Main(platform), 0);
  ExpectHostedOnly(platform);
  EXPECT_TRUE(platform.errors.empty());
  // The id comes from the environment variable, written in hexadecimal.
  EXPECT_EQ(platform.hosting.opened, 0x600008u);
  EXPECT_EQ(platform.hosting.runs, 1);
  EXPECT_EQ(platform.hosting.run_delay.count(), 50000);
  EXPECT_EQ(platform.hosting.state.ScreenWidth, 400);
  EXPECT_EQ(platform.hosting.state.ScreenHeight, 300);
  // From the window's 400 x 300: the root of 200² + 150² is 250.
  EXPECT_EQ(platform.hosting.state.MaxRadius, 250);
  EXPECT_EQ(platform.hosting.window.clears, 1);
  // A store the saver never ran on: the defaults of its first run, pen 10 on black, unstored.
  EXPECT_EQ(platform.hosting.window.draw_width, 10);
  EXPECT_EQ(platform.hosting.window.raster_op, RasterOp::kCopyPen);
  EXPECT_EQ(platform.hosting.window.back_colour, kBlack);
  // Counted instead of looked up with [], which would add the missing entry.
  EXPECT_EQ(platform.store.values.count("Init"), 0u);
}

TEST(HostedMainTest, WithoutTheFirstRunsMarkStoredValuesGiveWayToTheDefaults) {
  // The saver's first run would overwrite these with its defaults before reading them.
  HostedPlatform platform({"--root"});
  // "wide" would stop a marked store with an error. Here the mark has the wrong case, so the
  // defaults apply and the bad text does no harm.
  platform.store.values = {{"LineWidth", "wide"}, {"DrawMode", "2"}, {"Init", "initialized"}};
  EXPECT_EQ(Main(platform), 0);
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_EQ(platform.hosting.window.draw_width, 10);
  EXPECT_EQ(platform.hosting.window.raster_op, RasterOp::kCopyPen);
  ExpectHostedOnly(platform);
}

TEST(HostedMainTest, CommandLineValuesWinAndLeftOutOnesAreStored) {
  struct Case {
    std::vector<std::string> arguments;
    std::int16_t width;
    std::optional<RasterOp> op;
    std::optional<Colour> background;
  };
  // The store holds width 25 and mode 2, so each row shows which of the two is replaced. In the
  // last row width 0 is raised to 1, and mode 4 leaves raster operation and background unset,
  // which the empty optionals stand for.
  for (const Case& c :
       {Case{{"--root"}, 25, RasterOp::kMergePenNot, kWhite},
        Case{{"-root", "-line-width", "3"}, 3, RasterOp::kMergePenNot, kWhite},
        Case{{"--root", "--draw-mode", "1"}, 25, RasterOp::kCopyPen, kBlack},
        Case{{"--window-id", "9", "--draw-mode", "4", "--line-width", "0"}, 1, {}, {}}}) {
    HostedPlatform platform(c.arguments);
    platform.store.values = {{"Init", "Initialized"}, {"LineWidth", "25"}, {"DrawMode", "2"}};
    EXPECT_EQ(Main(platform), 0) << c.arguments.size();
    EXPECT_EQ(platform.hosting.window.draw_width, c.width) << c.arguments.size();
    EXPECT_EQ(platform.hosting.window.raster_op, c.op) << c.arguments.size();
    EXPECT_EQ(platform.hosting.window.back_colour, c.background) << c.arguments.size();
    ExpectHostedOnly(platform);
  }
}

TEST(HostedMainTest, TheRootWindowWithoutAVariableAndTheGivenIdOtherwise) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> host_window;
    std::optional<std::uint32_t> opened;
  };
  // The variable, here 0x400001 in decimal, takes effect with -root, but an id on the command line
  // wins over it.
  for (const Case& c :
       {Case{{"--root"}, std::nullopt, std::nullopt}, Case{{"-root"}, "4194305", 4194305u},
        Case{{"--window-id", "0x2c00001"}, "4194305", 0x2C00001u}}) {
    HostedPlatform platform(c.arguments, c.host_window);
    EXPECT_EQ(Main(platform), 0);
    EXPECT_EQ(platform.hosting.opened, c.opened);
  }
}

TEST(HostedMainTest, ABadStoredValueStopsWithTheSaversOwnMessage) {
  for (const char* key : {"LineWidth", "DrawMode"}) {
    // The ordinary saver runs on the same values first and supplies the expected message, so the
    // two ways of starting cannot drift apart. Mode 5 is a valid number, which leaves the replaced
    // key as the only bad one in each round.
    FakePlatform saver;
    saver.arguments = "/s";
    saver.store.values = {{"Init", "Initialized"}, {"LineWidth", "5"}, {"DrawMode", "5"}};
    saver.store.values[key] = "wide";
    ASSERT_EQ(Main(saver), 1);

    HostedPlatform platform({"--root"});
    platform.store.values = saver.store.values;
    EXPECT_EQ(Main(platform), 1);
    EXPECT_EQ(platform.errors, saver.errors) << key;
    // The settings are read before the host's window is opened.
    EXPECT_EQ(platform.hosting.opens, 0);
    ExpectHostedOnly(platform);
  }
}

TEST(HostedMainTest, AStoredValueTheCommandLineReplacesIsNotRead) {
  HostedPlatform platform({"--root", "--line-width", "4", "--draw-mode", "2"});
  // Neither text is a number, so reading either one would end in an error.
  platform.store.values = {{"Init", "Initialized"}, {"LineWidth", "wide"}, {"DrawMode", "?"}};
  EXPECT_EQ(Main(platform), 0);
  EXPECT_TRUE(platform.errors.empty());
  EXPECT_EQ(platform.hosting.window.draw_width, 4);
}

TEST(HostedMainTest, EachFailureIsReportedOnceWithStatusOne) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> open_error;
    std::optional<std::string> store_error;
    std::optional<std::string> run_error;
    std::string reported;
    // Shows how far the start got: bad arguments and an unreadable store stop it before the window
    // is opened, while a refused window or a failed run comes after that attempt.
    int opens;
  };
  for (const Case& c : {
           Case{{"--root", "--delay", "x"}, {}, {}, {}, "the value \"x\" of", 0},
           Case{{"--window-id"}, {}, {}, {}, "needs a window id", 0},
           Case{{"--root"}, {}, "the settings file f cannot be read", {}, "the settings file", 0},
           Case{{"--window-id", "7"}, "the window id 0x7 names no window", {}, {}, "0x7", 1},
           Case{{"--root"}, {}, {}, "the X server refused to draw", "refused", 1},
       }) {
    HostedPlatform platform(c.arguments);
    platform.hosting.open_error = c.open_error;
    platform.hosting.run_error = c.run_error;
    platform.store.open_error = c.store_error;
    EXPECT_EQ(Main(platform), 1) << c.reported;
    ASSERT_EQ(platform.errors.size(), 1u) << c.reported;
    EXPECT_NE(platform.errors[0].find(c.reported), std::string::npos) << platform.errors[0];
    EXPECT_EQ(platform.hosting.opens, c.opens) << c.reported;
    ExpectHostedOnly(platform);
  }
}

TEST(HostedMainTest, OtherArgumentsStartAsBefore) {
  struct Case {
    std::vector<std::string> arguments;
    int dialogs;
    int event_loops;
  };
  for (const Case& c :
       {Case{{"--help"}, 0, 0}, Case{{"/s", "-root"}, 0, 0}, Case{{"--root=1"}, 0, 0},
        Case{{"/s"}, 0, 1}, Case{{"/c"}, 1, 0}, Case{{}, 1, 0}}) {
    // The host's variable is set in each case, yet by itself it does not choose the host's window:
    // "/s" still runs the ordinary saver, and no arguments still open the dialog.
    HostedPlatform platform(c.arguments, "0x600008");
    EXPECT_EQ(Main(platform), 0);
    EXPECT_EQ(platform.dialogs, c.dialogs);
    EXPECT_EQ(platform.event_loops, c.event_loops);
    EXPECT_EQ(platform.hosting.opens, 0);
    EXPECT_TRUE(platform.errors.empty());
  }
}

TEST(HostedMainTest, APlatformWithoutHostsEndsAtOnceOnAHostsArguments) {
  for (const char* arguments : {"--root", "-root", "--window-id 0x600008"}) {
    FakePlatform platform;
    platform.arguments = arguments;
    // As above, a status of 0 without messages shows that the store was not opened.
    platform.store.open_error = "must not be opened";
    EXPECT_EQ(Main(platform), 0);
    EXPECT_EQ(platform.instance_checks, 0);
    EXPECT_FALSE(platform.surface_made);
    EXPECT_EQ(platform.dialogs, 0);
    EXPECT_TRUE(platform.errors.empty());
  }
}

}  // namespace
}  // namespace kiv
