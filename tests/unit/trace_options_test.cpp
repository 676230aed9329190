#include "trace/trace_options.h"

#include <gtest/gtest.h>

namespace kiv::trace {
namespace {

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

TEST(ParseDrawsTest, TakesEachLineAsAFloatAndSaysWhichLineIsBad) {
  std::string problem;
  const auto draws = ParseDraws("0.25\n0.1\r\n\n 0 \n0.99999994", problem);
  ASSERT_TRUE(draws) << problem;
  EXPECT_EQ(*draws, (std::vector<float>{0.25f, 0.1f, 0.0f, 0.99999994f}));

  // The last case rounds to 1 as a float, which no uniform draw can be.
  for (const char* text :
       {"0.5\n1\n", "0.5\nabc\n", "0.5\n-0.1\n", "0.5\n0.5x\n", "0.5\n0.99999999\n"}) {
    EXPECT_FALSE(ParseDraws(text, problem)) << text;
    EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace kiv::trace
