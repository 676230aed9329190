/*
 * Feeds fixed texts to Quoted and OneLine and compares the results byte for byte: control
 * characters must come out as visible escapes, and long texts must be shortened without splitting
 * a character.
 */
#include "settings/quoted.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

TEST(QuotedTest, KeepsAMessageOnOneLine) {
  struct Case {
    std::string_view text;
    const char* quoted;
  };
  for (const Case& c :
       {Case{"abc", "\"abc\""}, Case{"", "\"\""}, Case{"  7 ", "\"  7 \""},
        Case{"1\n2", "\"1\\n2\""}, Case{"a\tb", "\"a\\tb\""}, Case{"\x1b[31m", "\"\\x1b[31m\""},
        Case{"say \"hi\"", "\"say \\\"hi\\\"\""}, Case{"C:\\x", "\"C:\\\\x\""},
        Case{"ｷｬﾝｾﾙ", "\"ｷｬﾝｾﾙ\""}, Case{std::string_view("a\0b", 3), "\"a\\x00b\""}}) {
    EXPECT_EQ(Quoted(c.text), c.quoted);
  }
}

TEST(QuotedTest, ALongTextShowsItsStartAndItsLength) {
  // At 48 bytes a text is still shown whole; the longer ones below keep at most 40 bytes and gain
  // the full length.
  const std::string exactly_whole(48, '7');
  EXPECT_EQ(Quoted(exactly_whole), '"' + exactly_whole + '"');
  const std::string megabytes(5'000'000, '7');
  EXPECT_EQ(Quoted(megabytes), '"' + std::string(40, '7') + "\"... (5000000 bytes)");
  // Three-byte characters: the 40th byte is inside the 14th, which is left out whole.
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "ｷ";
  EXPECT_EQ(Quoted(wide), '"' + wide.substr(0, 39) + "\"... (60 bytes)");
}

TEST(OneLineTest, EscapesControlCharactersAndKeepsTheStartAndEndOfALongMessage) {
  // Unlike Quoted, OneLine leaves the quotes and the backslash as they are.
  EXPECT_EQ(OneLine("line \"a\\b\"\nnext\x1b"), "line \"a\\b\"\\nnext\\x1b");
  const std::string message = "contains line “" + std::string(1 << 20, 'x') + "” which is bad";
  const std::string line = OneLine(message);
  EXPECT_LE(line.size(), 200u);
  // The 20 counts bytes: 14 up to the space, 3 for the curly quote, 3 for the x's.
  EXPECT_EQ(line.substr(0, 20), "contains line “xxx");
  EXPECT_EQ(line.substr(line.size() - 20), "xxxx” which is bad");
  EXPECT_NE(line.find("x ... x"), std::string::npos) << line;
}

}  // namespace
}  // namespace kiv
