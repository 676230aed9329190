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

}  // namespace
}  // namespace kiv
