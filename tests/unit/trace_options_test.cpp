/*
 * Checks how command-line arguments become trace options and how a stream of text lines becomes
 * float draws. The option tests go through Parse, which also checks that a failure comes with a
 * message. Most reader tests go through ReadAll, which drains a DrawsReader until the end or the
 * first bad line; the last calls Next directly to see how far the stream has been read.
 */
#include "trace/trace_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kiv::trace {
namespace {

// Holds every case to one rule: the problem text is empty exactly when options come back, so a
// silent rejection fails too.
std::optional<TraceOptions> Parse(std::vector<std::string_view> args) {
  std::string problem;
  auto options = ParseTraceOptions(args, problem);
  EXPECT_EQ(options.has_value(), problem.empty()) << problem;
  return options;
}

TEST(TraceOptionsTest, ReadsEveryOption) {
  const auto options =
      Parse({"--size", "1365x767", "--pen", "10", "--figures", "3", "--seed", "42"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->width, 1365);
  EXPECT_EQ(options->height, 767);
  // The pen stays text here, though a word such as "ten" is rejected below.
  EXPECT_EQ(options->pen, "10");
  EXPECT_EQ(options->figures, 3);
  EXPECT_EQ(options->seed, 42u);
  EXPECT_FALSE(options->draws_file);
}

TEST(TraceOptionsTest, RejectsMissingConflictingAndMalformedOptions) {
  const std::vector<std::vector<std::string_view>> bad{
      {"--size", "800x600", "--pen", "1"},                                 // no draws
      {"--size", "800x600", "--pen", "1", "--seed", "1", "--draws", "f"},  // both
      {"--pen", "1", "--seed", "1"},                                       // no size
      {"--size", "800", "--pen", "1", "--seed", "1"},
      {"--size", "0x600", "--pen", "1", "--seed", "1"},
      {"--size", "800x600", "--pen", "ten", "--seed", "1"},
      {"--size", "800x600", "--pen", "1", "--seed", "-1"},
      {"--size", "800x600", "--pen", "1", "--seed", "1", "--figures", "-2"},
      {"--size", "800x600", "--pen", "1", "--seed"},
      {"--size", "800x600", "--pen", "1", "--seed", "1", "--colour", "red"}};
  for (const auto& args : bad) EXPECT_FALSE(Parse(args)) << args.size();
}

// Every draw of the text until the end, or the message of the first bad line.
std::vector<float> ReadAll(std::istream& in, std::string& problem) {
  DrawsReader reader(in);
  std::vector<float> draws;
  float draw = 0;
  DrawsReader::Result result;
  while ((result = reader.Next(draw, problem)) == DrawsReader::Result::kDraw) draws.push_back(draw);
  // Callers reuse one string, so a message from an earlier stream must not outlast a clean end.
  if (result == DrawsReader::Result::kEnd) problem.clear();
  return draws;
}

TEST(DrawsReaderTest, TakesEachLineAsAFloatAndSaysWhichLineIsBad) {
  std::string problem;
  std::istringstream good("0.25\n0.1\r\n\n 0 \n0.99999994");
  // The carriage return, the blank line, the spaces around 0 and the missing final newline do no
  // harm; 0.99999994 is the largest float below 1.
  EXPECT_EQ(ReadAll(good, problem), (std::vector<float>{0.25f, 0.1f, 0.0f, 0.99999994f}));
  EXPECT_EQ(problem, "");

  // The last case rounds to 1 as a float, which no uniform draw can be.
  for (const char* text :
       {"0.5\n1\n", "0.5\nabc\n", "0.5\n-0.1\n", "0.5\n0.5x\n", "0.5\n0.99999999\n"}) {
    std::istringstream in(text);
    EXPECT_EQ(ReadAll(in, problem), std::vector<float>{0.5f}) << text;
    // Searching from position 0 matches only a prefix.
    EXPECT_EQ(problem.rfind("line 2: ", 0), 0u) << problem;
  }
}

TEST(DrawsReaderTest, QuotesABadLineEscapedAndReadsNoFurtherThanALongLine) {
  std::string problem;
  std::istringstream control("\x1b[2J\n");
  ReadAll(control, problem);
  EXPECT_EQ(problem, "line 1: \"\\x1b[2J\" is not a number from 0 up to but not including 1");

  // Like /dev/zero: a line without end.
  std::istringstream endless(std::string(100'000, '\0'));
  ReadAll(endless, problem);
  EXPECT_EQ(problem, "line 1: longer than 64 characters");
  // 64 characters are allowed, so the 65th settles it and the other 99,935 stay unread.
  EXPECT_EQ(endless.tellg(), 65);
}

TEST(DrawsReaderTest, ReadsOnlyTheLinesTaken) {
  std::istringstream in("0.5\n0.25\nnot read yet\n");
  DrawsReader reader(in);
  float draw = 0;
  std::string problem;
  ASSERT_EQ(reader.Next(draw, problem), DrawsReader::Result::kDraw);
  ASSERT_EQ(reader.Next(draw, problem), DrawsReader::Result::kDraw);
  EXPECT_EQ(draw, 0.25f);
  // "0.5\n" takes 4 bytes and "0.25\n" 5, so reading ahead would move past 9.
  EXPECT_EQ(in.tellg(), 9);
}

}  // namespace
}  // namespace kiv::trace
