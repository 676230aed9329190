#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

namespace kiv::win32 {
namespace {

struct CommandLineCase {
  const wchar_t* command_line;
  const wchar_t* argument_text;
};

class ArgumentTextTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ArgumentTextTest, CutsTheProgramNameAndTheBlanksAfterIt) {
  EXPECT_EQ(ArgumentTextOf(GetParam().command_line), GetParam().argument_text);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsCommandLines, ArgumentTextTest,
    testing::Values(
        // What the screen-saver host and Explorer pass.
        CommandLineCase{LR"("C:\Windows\system32\kivsaver.scr" /s)", L"/s"},
        CommandLineCase{LR"("C:\Program Files\kiv\kivsaver.scr" /c:1234)", L"/c:1234"},
        CommandLineCase{LR"(C:\WINDOWS\kivsaver.scr /p 1234)", L"/p 1234"},
        CommandLineCase{LR"("C:\kiv saver\kivsaver.scr")", L""},
        CommandLineCase{L"kivsaver.scr", L""},
        // Blanks between the name and the arguments separate them; blanks at the end belong to
        // the arguments, so "/s " is not "/s".
        CommandLineCase{L"kivsaver.scr \t  /S", L"/S"},
        CommandLineCase{L"kivsaver.scr /s ", L"/s "}, CommandLineCase{L"kivsaver.scr   ", L""},
        // A quoted name may go on unquoted up to the next blank, as Windows reads it.
        CommandLineCase{LR"("C:\kiv"saver.scr /c)", L"/c"},
        // An unclosed quote takes the whole line as the name.
        CommandLineCase{LR"("C:\kiv saver.scr /s)", L""}, CommandLineCase{L"", L""}));

}  // namespace
}  // namespace kiv::win32
