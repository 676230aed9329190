/*
 * Checks how ParseHostedStart reads a command line together with the value of XSCREENSAVER_WINDOW.
 * Its result takes one of three forms: empty when the first argument does not ask for a hosted
 * start, a result holding an error line, or one holding the options. A list of command lines
 * covers the first form, and two parameterised suites cover the others, with the input and the
 * expected outcome in each table row. The variable's value is passed in as an argument, so the
 * tests need not set the environment.
 */
#include "startup/hosted_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

using Arguments = std::vector<std::string>;

// The variable holds a valid id throughout, so the arguments alone have to make the result empty.
// A hosted option further back does not count: {"/s", "-root"} is left alone although its second
// word would do as a first one. The spelling has to match exactly, so "--ROOT", "---root" and
// "--root=1" do not count either, and "-window" is not taken as short for "-window-id".
TEST(HostedArgumentsTest, OnlyAFirstRootOrWindowIdIsAHostedStart) {
  for (const Arguments& arguments :
       {Arguments{}, Arguments{"--help"}, Arguments{"/s"}, Arguments{"/c"},
        Arguments{"/s", "-root"}, Arguments{"--line-width", "3", "--root"}, Arguments{"--root=1"},
        Arguments{"root"}, Arguments{"---root"}, Arguments{"--ROOT"}, Arguments{"-window"},
        Arguments{"--window-id=5"}, Arguments{"/p", "1234"}, Arguments{""}}) {
    EXPECT_FALSE(ParseHostedStart(arguments, "0x400001"))
        << (arguments.empty() ? "" : arguments[0]);
  }
}

// One good start and what it should yield. The expected fields default to what the parser gives
// for an option that is absent, so a row names only what it sets: {{"--root"}, "0x600008",
// 0x600008} also demands that the width and mode stay empty and the delay stays 0.
struct Case {
  Arguments arguments;
  std::optional<std::string_view> host_window;  // XSCREENSAVER_WINDOW
  // Empty when neither the command line nor the variable names a window, which leaves the root.
  std::optional<std::uint32_t> window = std::nullopt;
  std::optional<std::int16_t> line_width = std::nullopt;
  std::optional<std::int16_t> draw_mode = std::nullopt;
  // In microseconds. Zero is expected both without the option and for "--delay 0", whereas a width
  // of 0 is kept apart from no width at all.
  std::int64_t delay = 0;
};

class HostedStartTable : public ::testing::TestWithParam<Case> {};

TEST_P(HostedStartTable, ReadsTheWindowAndOptions) {
  const Case& c = GetParam();
  const auto start = ParseHostedStart(c.arguments, c.host_window);
  // An ASSERT, because the lines below dereference the result and must not run when it is empty.
  ASSERT_TRUE(start);
  // The streamed text is evaluated only when the assertion fails, so the error is dereferenced
  // only when there is one.
  ASSERT_FALSE(start->error) << *start->error;
  EXPECT_EQ(start->options.window, c.window);
  EXPECT_EQ(start->options.line_width, c.line_width);
  EXPECT_EQ(start->options.draw_mode, c.draw_mode);
  EXPECT_EQ(start->options.delay.count(), c.delay);
}

// The expected windows are numbers, so the rows check the conversion too: 0x2c00001 and 46137345
// are the same id in hexadecimal and decimal, and 4294967295 is the largest that 32 bits hold. An
// empty variable counts as absent. Of the widths, 2.5 lies halfway between 2 and 3 and goes to the
// even 2, " 1e1 " gives 10 despite its spaces, and 0 is handed on as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, HostedStartTable,
    ::testing::Values(
        // The window: XScreenSaver writes hex, xsecurelock decimal; without one, the root.
        Case{{"--root"}, "0x600008", 0x600008}, Case{{"-root"}, "0X60000a", 0x60000A},
        Case{{"-root"}, "4194305", 4194305}, Case{{"--root"}, std::nullopt}, Case{{"--root"}, ""},
        Case{{"--root"}, "4294967295", 4294967295u},
        Case{{"--window-id", "0x2c00001"}, std::nullopt, 0x2C00001},
        Case{{"-window-id", "46137345"}, "0x600008", 46137345},
        // XScreenSaver's settings preview: the saver's command with --window-id for its pane,
        // which wins over the variable, even one that is not a window id.
        Case{{"--root", "--window-id", "0x4025AD"}, std::nullopt, 0x4025AD},
        Case{{"--root", "--window-id", "0x4025AD"}, "0x600008", 0x4025AD},
        Case{{"-root", "-window-id", "46137345"}, "zz", 46137345},
        Case{{"--root", "--line-width", "3", "--draw-mode", "2", "--delay", "20000", "--window-id",
              "0x4025ad"},
             "0x600008",
             0x4025AD,
             3,
             2,
             20000},
        Case{{"--root", "-window-id", "7", "--line-width", "4"}, "0x600008", 7, 4},
        // Options in both spellings, in any order.
        Case{{"--root", "--line-width", "3", "--draw-mode", "2"}, std::nullopt, {}, 3, 2},
        Case{{"-root", "-draw-mode", "1", "-line-width", "100", "-delay", "50000"},
             std::nullopt,
             {},
             100,
             1,
             50000},
        Case{{"--window-id", "7", "--delay", "0"}, std::nullopt, 7},
        Case{{"--root", "--delay", "10000000"}, std::nullopt, {}, {}, {}, 10000000},
        // Widths and modes are read as stored settings are: rounded half to even, 16-bit.
        Case{{"--root", "--line-width", "2.5", "--draw-mode", "-32768"}, {}, {}, 2, -32768},
        Case{{"--root", "--line-width", " 1e1 ", "--draw-mode", "32767"}, {}, {}, 10, 32767},
        Case{{"--root", "--line-width", "0", "--draw-mode", "7"}, {}, {}, 0, 7}));

// One bad start and the whole message it should give, so a change of wording in the parser has to
// be repeated in the table.
struct BadCase {
  Arguments arguments;
  std::optional<std::string_view> host_window;
  std::string error;
};

class HostedStartErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(HostedStartErrors, NameWhatIsWrongInOneLine) {
  const BadCase& c = GetParam();
  const auto start = ParseHostedStart(c.arguments, c.host_window);
  ASSERT_TRUE(start);
  ASSERT_TRUE(start->error);
  EXPECT_EQ(*start->error, c.error);
  // Kept as a check of its own beside the comparison, so a row whose expected text held a line
  // break would fail as well.
  EXPECT_EQ(start->error->find('\n'), std::string::npos);
}

// The ending shared by the messages about the variable and about an argument; only the words
// before it differ.
constexpr const char* kIdForm = "a number from 1 to 4294967295, decimal or hexadecimal after 0x.";

// Several rows sit one step outside a limit: 4294967296 and 0 for an id, 32768 for a mode,
// 10000001 and -1 for a delay. A message quotes the option as it was typed, so "-delay" keeps its
// single dash, yet both spellings count as one option when it is given twice. The options listed
// depend on the first argument: --window-id is offered after --root but not after itself. In the
// last row the escape byte has to come out as the four characters \x1b, so the message carries no
// raw control byte.
INSTANTIATE_TEST_SUITE_P(
    Table, HostedStartErrors,
    ::testing::Values(
        BadCase{{"--root"},
                "zz",
                "XSCREENSAVER_WINDOW = \"zz\" is not a window id: " + std::string(kIdForm)},
        BadCase{{"--root"},
                "0x",
                "XSCREENSAVER_WINDOW = \"0x\" is not a window id: " + std::string(kIdForm)},
        BadCase{{"--root"},
                " 42",
                "XSCREENSAVER_WINDOW = \" 42\" is not a window id: " + std::string(kIdForm)},
        BadCase{{"--root"},
                "4294967296",
                "XSCREENSAVER_WINDOW = \"4294967296\" is not a "
                "window id: " +
                    std::string(kIdForm)},
        BadCase{{"--window-id"}, {}, "the option \"--window-id\" needs a window id after it."},
        BadCase{{"-window-id", "abc"}, {}, "the window id \"abc\" is not " + std::string(kIdForm)},
        BadCase{{"--window-id", "0"}, {}, "the window id \"0\" is not " + std::string(kIdForm)},
        BadCase{{"--window-id", "-5"}, {}, "the window id \"-5\" is not " + std::string(kIdForm)},
        BadCase{
            {"--window-id", "0x1g"}, {}, "the window id \"0x1g\" is not " + std::string(kIdForm)},
        BadCase{
            {"--root", "--line-width"}, {}, "the option \"--line-width\" needs a number after it."},
        BadCase{{"--root", "-delay"},
                {},
                "the option \"-delay\" needs a number of microseconds after it."},
        BadCase{{"--root", "--line-width", "wide"},
                {},
                "the value \"wide\" of \"--line-width\" is not a number from -32768 to 32767."},
        BadCase{{"--root", "--draw-mode", "32768"},
                {},
                "the value \"32768\" of \"--draw-mode\" is not a number from -32768 to 32767."},
        BadCase{{"--root", "--delay", "10000001"},
                {},
                "the value \"10000001\" of \"--delay\" is not a whole number of microseconds "
                "from 0 to 10000000."},
        BadCase{{"--root", "--delay", "-1"},
                {},
                "the value \"-1\" of \"--delay\" is not a whole number of microseconds from 0 "
                "to 10000000."},
        BadCase{{"--root", "--delay", "1.5"},
                {},
                "the value \"1.5\" of \"--delay\" is not a whole number of microseconds from 0 "
                "to 10000000."},
        BadCase{{"--root", "--fps"},
                {},
                "\"--fps\" is not an option of \"--root\", which takes --window-id ID, "
                "--line-width N, --draw-mode N and --delay MICROSECONDS."},
        BadCase{{"-root", "--line-width=3"},
                {},
                "\"--line-width=3\" is not an option of \"-root\", which takes --window-id ID, "
                "--line-width N, --draw-mode N and --delay MICROSECONDS."},
        BadCase{{"--window-id", "5", "3"},
                {},
                "\"3\" is not an option of \"--window-id\", which takes --line-width N, "
                "--draw-mode N and --delay MICROSECONDS."},
        BadCase{{"--root", "--root"},
                {},
                "\"--root\" is not an option of \"--root\", which takes --window-id ID, "
                "--line-width N, --draw-mode N and --delay MICROSECONDS."},
        BadCase{{"--window-id", "5", "--root"},
                {},
                "\"--root\" is not an option of \"--window-id\", which takes --line-width N, "
                "--draw-mode N and --delay MICROSECONDS."},
        // One window, named once: a second --window-id is a mistake, not a choice.
        BadCase{{"--window-id", "5", "-window-id", "6"},
                {},
                "the option \"-window-id\" is given twice."},
        BadCase{{"--root", "--window-id", "5", "--window-id", "5"},
                {},
                "the option \"--window-id\" is given twice."},
        BadCase{{"--root", "--window-id"},
                {},
                "the option \"--window-id\" needs a window id after it."},
        BadCase{{"--root", "--window-id", "0"},
                "0x600008",
                "the window id \"0\" is not " + std::string(kIdForm)},
        BadCase{{"--root", "--line-width", "3", "-window-id", "0x"},
                {},
                "the window id \"0x\" is not " + std::string(kIdForm)},
        BadCase{
            {"--root", "--delay", "1", "-delay", "2"}, {}, "the option \"-delay\" is given twice."},
        // The first fault is the one reported.
        BadCase{{"--window-id", "x", "--line-width", "y"},
                {},
                "the window id \"x\" is not " + std::string(kIdForm)},
        BadCase{{"--root", "--line-width", "\x1b[2J"},
                {},
                "the value \"\\x1b[2J\" of \"--line-width\" is not a number from -32768 to "
                "32767."}));

}  // namespace
}  // namespace kiv
