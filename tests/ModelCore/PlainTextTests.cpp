#include "ModelCore/PlainText.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// What a terminal would show of what a tool printed: colours, titles and other controls go.
TEST(PlainText, WithoutControlsKeepsWhatATerminalShows)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "\x1B[1;31mError:\x1B[0m expired", "Error: expired" },
        { "\x1B]0;codex\aready \x1B]8;;https://x.example\x1B\\link\x1B]8;;\x1B\\", "ready link" },
        { "a\tb\x7F\x01" "c", "a bc" },
        { "\xC2\x9B" "2Jdone \xC3\xA9t\xC3\xA9", "2Jdone \xC3\xA9t\xC3\xA9" }, // a C1 control; letters beyond ASCII stay
        { "cut \x1B[", "cut " },
        { "cut \x1B", "cut " },
    };
    for (const auto& [printed, shown] : cases)
        EXPECT_EQ(PlainText::withoutControls(printed), shown) << printed;
}

} // namespace
} // namespace quorvel
