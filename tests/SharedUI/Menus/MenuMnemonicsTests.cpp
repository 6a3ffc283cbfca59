#include <gtest/gtest.h>

#include "SharedUI/Menus/MenuMnemonics.hpp"

namespace quorvel {
namespace {

using Titles = std::vector<MenuMnemonics::Title>;

TEST(MenuMnemonicsTest, EachMenuTakesALetterNoMenuBeforeItTook)
{
    const struct {
        const char* what;
        Titles titles;
        std::vector<QString> shown;
    } cases[] = {
        { "word starts", { { "Quorvel", "Quorvel" }, { "File", "File" }, { "View", "View" }, { "Context", "Context" } },
            { "&Quorvel", "&File", "&View", "&Context" } },
        { "a taken initial gives the next word's, then any letter",
            { { "File", "File" }, { "Flow Mode", "Flow Mode" }, { "Fill", "Fill" } }, { "&File", "Flow &Mode", "F&ill" } },
        { "an \"&\" of a text shows as it is", { { "Tools & More", "Tools & More" } }, { "&Tools && More" } },
        { "a title in Hangul takes its English letter in brackets",
            { { "Quorvel", "Quorvel" }, { "파일", "File" }, { "보기", "View" }, { "맥락", "Context" } },
            { "&Quorvel", QString::fromUtf8("파일(&F)"), QString::fromUtf8("보기(&V)"), QString::fromUtf8("맥락(&C)") } },
        { "the English letter is one not taken", { { "파일", "File" }, { "필터", "Filter" } },
            { QString::fromUtf8("파일(&F)"), QString::fromUtf8("필터(&I)") } },
        { "no letter left, no mnemonic", { { "A", "A" }, { "a", "a" }, { "가", "" } }, { "&A", "a", QString::fromUtf8("가") } },
    };
    for (const auto& each : cases)
        EXPECT_EQ(MenuMnemonics::titles(each.titles), each.shown) << each.what;
}

} // namespace
} // namespace quorvel
