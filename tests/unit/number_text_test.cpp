/*
 * Tables of texts and expected results for two conversions: RoundNumberText rounds a decimal text
 * to a whole number, and NumberTextToInt16 also requires the result to fit 16 bits. Both give
 * nullopt for text that is not a number.
 */
#include "settings/number_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace kiv {
namespace {

struct Case {
  const char* text;
  // nullopt means that the text must be rejected.
  std::optional<std::int32_t> rounded;
};

class RoundNumberTextTest : public testing::TestWithParam<Case> {};

TEST_P(RoundNumberTextTest, RoundsTheExactDecimalHalfToEven) {
  EXPECT_EQ(RoundNumberText(GetParam().text), GetParam().rounded) << '"' << GetParam().text << '"';
}

// "2.5000000000000000001" must give 3, although as a double it would be 2.5 and round to 2, so the
// digits themselves have to decide. Huge values stop at 100000 or -100000, outside the 16-bit
// range.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundNumberTextTest,
    testing::Values(
        // Plain forms, blanks and signs.
        Case{"10", 10}, Case{"  7", 7}, Case{"7  ", 7}, Case{"\t-5\t", -5}, Case{"+3", 3},
        Case{"-0", 0}, Case{"007", 7},
        // Fractions round to the nearest, halves to even.
        Case{"2.5", 2}, Case{"3.5", 4}, Case{"12.6", 13}, Case{"-2.5", -2}, Case{"-3.5", -4},
        Case{".5", 0}, Case{"1.5", 2}, Case{"0.49999", 0}, Case{"2.5000000000000000001", 3},
        Case{"2.", 2}, Case{"0.04", 0}, Case{"-0.6", -1},
        // Exponents.
        Case{"1e1", 10}, Case{"1E+2", 100}, Case{"25e-1", 2}, Case{"35E-1", 4}, Case{"1e-9", 0},
        Case{"0e999999999999", 0},
        // Beyond any 16-bit value: kept on the right side, never wrapped.
        Case{"99999", 99999}, Case{"1e10", 100000}, Case{"-1e400", -100000},
        Case{"123456789012345678901234567890", 100000},
        // Not numbers.
        Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"abc", std::nullopt},
        Case{"1a", std::nullopt}, Case{".", std::nullopt}, Case{"-", std::nullopt},
        Case{"1e", std::nullopt}, Case{"e5", std::nullopt}, Case{"1 2", std::nullopt},
        Case{"1,5", std::nullopt}, Case{"0x10", std::nullopt}, Case{"--1", std::nullopt},
        Case{"1e+", std::nullopt}, Case{"١", std::nullopt}));

// 32767.5 lies between 32767 and 32768, goes to the even 32768 and no longer fits. -32768.5 goes
// to the even -32768 and fits, while -32768.6 becomes -32769.
TEST(NumberTextToInt16Test, ChecksTheRangeAfterRounding) {
  EXPECT_EQ(NumberTextToInt16("32767"), 32767);
  EXPECT_EQ(NumberTextToInt16("32767.4"), 32767);
  EXPECT_EQ(NumberTextToInt16("32767.5"), std::nullopt);
  EXPECT_EQ(NumberTextToInt16("-32768.5"), -32768);
  EXPECT_EQ(NumberTextToInt16("-32768.6"), std::nullopt);
  EXPECT_EQ(NumberTextToInt16("40000"), std::nullopt);
  EXPECT_EQ(NumberTextToInt16("abc"), std::nullopt);
}

}  // namespace
}  // namespace kiv
