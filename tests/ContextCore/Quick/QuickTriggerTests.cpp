#include "ContextCore/Quick/QuickTrigger.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::UnorderedElementsAre;

QuickTrigger::Screen screen(std::optional<std::string> bundleID, std::optional<std::string> host,
    std::optional<std::string> title, std::uint8_t shade = 0)
{
    return { std::move(bundleID), std::move(host), std::move(title), Bytes(64, shade) };
}

// Ten distinct words "w0" ... "w9" starting at `first`.
QuickTrigger::WordSet numberedWords(int first, int count = 10)
{
    QuickTrigger::WordSet words;
    for (int index = first; index < first + count; ++index)
        words.insert("w" + std::to_string(index));
    return words;
}

TEST(QuickTrigger, OwnBundleIdentifiers)
{
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel"));
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel.helper"));
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel.x"));
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel."));
    EXPECT_TRUE(QuickTrigger::isAppBundleID("co.brenlow.quorvel."));
    EXPECT_FALSE(QuickTrigger::isAppBundleID("co.brenlow.quorve"));
    EXPECT_FALSE(QuickTrigger::isAppBundleID(std::nullopt));
}

TEST(QuickTrigger, SameSourceIsSameAppAndHost)
{
    EXPECT_TRUE(QuickTrigger::isSameSource(screen("a", std::nullopt, "x", 0), screen("a", std::nullopt, "y", 90)));
    EXPECT_FALSE(QuickTrigger::isSameSource(screen("a", std::nullopt, "x"), screen("a", "h", "x")));
    EXPECT_FALSE(QuickTrigger::isSameSource(screen("a", "h", "x"), screen("b", "h", "x")));
    // Canonically equivalent texts are the same.
    EXPECT_TRUE(QuickTrigger::isSameSource(screen("a", "caf\u00e9", "x"), screen("a", "cafe\u0301", "x")));
    EXPECT_EQ(screen("a", "caf\u00e9", "x"), screen("a", "cafe\u0301", "x"));
    EXPECT_NE(screen("a", "h", "x", 1), screen("a", "h", "x", 2));
}

TEST(QuickTrigger, ChangeOfTheWatchedParts)
{
    using enum RuleScreenPart;
    const auto before = screen("app", "host", "title");
    struct Case {
        QuickTrigger::Screen after;
        std::vector<RuleScreenPart> parts;
        bool changed;
    };
    const std::vector<Case> cases {
        { screen("other", "x", "y"), {}, false },
        { screen("other", "host", "title"), { app }, true },
        { screen("other", "host", "title"), { windowTitle }, false },
        { screen("app", std::nullopt, "title"), { site }, true },
        { screen("app", "host", "new"), { windowTitle, windowTitle }, true },
        { screen("app", "host", std::nullopt), { content, windowTitle }, true },
        { screen("app", "host", "title", 200), { content }, false },
        { screen("other", "other", "other", 200), { content }, false },
        { screen("app", "host", "new"), { app, site, content }, false },
    };
    for (const Case& item : cases) {
        EXPECT_EQ(QuickTrigger::hasChanged(before, item.after, item.parts), item.changed)
            << item.after.bundleID.value_or("-") << " " << item.parts.size();
    }
}

TEST(QuickTrigger, WordsAreLowerCasedPiecesOfTwoCharactersOrMore)
{
    EXPECT_THAT(QuickTrigger::words("Hello, World! A b 42 hello"), UnorderedElementsAre("hello", "world", "42"));
    EXPECT_TRUE(QuickTrigger::words("a, b; c 1 2 -- ..").empty());
    // Marks belong to their word, other symbols split; precomposed and decomposed forms are one word.
    EXPECT_THAT(QuickTrigger::words("Cafe\u0301 caf\u00e9 e-mail 한글_텍스트 ÉCOLE"),
        UnorderedElementsAre("caf\u00e9", "mail", "한글", "텍스트", "\u00e9cole"));
}

TEST(QuickTrigger, SimilarTextNeedsTenWordsAndHalfOfTheUnion)
{
    // 10 and 10 sharing 7: 7 / 13 is similar; sharing 6: 6 / 14 is not.
    EXPECT_TRUE(QuickTrigger::isSimilarText(numberedWords(0), numberedWords(3)));
    EXPECT_FALSE(QuickTrigger::isSimilarText(numberedWords(0), numberedWords(4)));
    // Exactly one half: 10 and 20 sharing 10.
    EXPECT_TRUE(QuickTrigger::isSimilarText(numberedWords(0), numberedWords(0, 20)));
    EXPECT_FALSE(QuickTrigger::isSimilarText(numberedWords(0, 9), numberedWords(0, 9)));
    EXPECT_FALSE(QuickTrigger::isSimilarText(numberedWords(0, 9), numberedWords(0)));
}

TEST(QuickTrigger, HoldAndStaleness)
{
    EXPECT_EQ(QuickTrigger::holdSeconds(10), 60);
    EXPECT_EQ(QuickTrigger::holdSeconds(30), 60);
    EXPECT_EQ(QuickTrigger::holdSeconds(60), 120);
    EXPECT_FALSE(QuickTrigger::isStale(Date(1000), std::nullopt, 100));
    EXPECT_FALSE(QuickTrigger::isStale(Date(1000), Date(900), 100));
    EXPECT_TRUE(QuickTrigger::isStale(Date(1000), Date(899.5), 100));
}

} // namespace
} // namespace quorvel
