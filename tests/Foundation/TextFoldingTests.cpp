#include "Foundation/TextFolding.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(TextFolding, IgnoresCaseAndDiacritics)
{
    EXPECT_EQ(caseAndDiacriticFolded("ÉCOLE Straße"), "ecole strasse");
    EXPECT_TRUE(looselyEquals("Cafe", "café"));
    EXPECT_TRUE(looselyEquals("cafe\u0301", "CAFÉ"));
    EXPECT_TRUE(looselyEquals("Ångström", "angstrom"));
    EXPECT_FALSE(looselyEquals("cafe", "cafes"));
    EXPECT_TRUE(looselyEquals("", ""));
}

TEST(TextFolding, KeepsHangulSyllablesWhole)
{
    EXPECT_EQ(caseAndDiacriticFolded("한국어 Mail"), "한국어 mail");
    EXPECT_TRUE(looselyContains("메일 앱에서 답장", "앱"));
    EXPECT_FALSE(looselyContains("한", "ㅎ"));
}

TEST(TextFolding, Containment)
{
    EXPECT_TRUE(looselyContains("Résumé — Final.pdf", "resume"));
    EXPECT_TRUE(looselyContains("anything", ""));
    EXPECT_FALSE(looselyContains("", "a"));
    EXPECT_FALSE(looselyContains("Inbox", "outbox"));
}

} // namespace
} // namespace quorvel
