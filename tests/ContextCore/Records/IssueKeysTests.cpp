#include "ContextCore/Records/IssueKeys.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Texts = std::vector<std::string>;

TEST(IssueKeys, FindsWholeWordKeys)
{
    const struct {
        Texts texts;
        Texts keys;
    } cases[] = {
        { { "PROJ-12 and PROJ-12" }, { "PROJ-12" } },
        { { "ABC-1, XY-22" }, { "ABC-1", "XY-22" } },
        { { "first text XY-22", "second text ABC-1 XY-22" }, { "XY-22", "ABC-1" } },
        { { "A-1" }, {} },
        { { "AB-1" }, { "AB-1" } },
        { { "abc-12, Abc-12, ABC-" }, {} },
        { { "ABCDEFGHIJ-7" }, { "ABCDEFGHIJ-7" } },
        { { "ABCDEFGHIJK-7" }, {} },
        { { "xABC-12, ABC-12x, ABC-123b" }, {} },
        { { "(ABC-12)" }, { "ABC-12" } },
        { { "ABC-12." }, { "ABC-12" } },
        { { "ABC-12_3" }, { "ABC-12" } },
        { { "v1/ABC-12" }, { "ABC-12" } },
        { { "이슈ABC-12번" }, { "ABC-12" } },
        { { "ABC-12-34" }, { "ABC-12" } },
        { { "e\u0301ABC-12\nA1-2" }, { "ABC-12", "A1-2" } },
        { { "9ABC-12 ABC-" }, {} },
        { {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IssueKeys::find(c.texts), c.keys) << (c.texts.empty() ? "" : c.texts.front());
}

TEST(IssueKeys, ContextKeysFromNameThenAbout)
{
    EXPECT_EQ(IssueKeys::contextKeys("ABC-12 review", "see ABC-13"), (Texts { "ABC-12", "ABC-13" }));
    EXPECT_EQ(IssueKeys::contextKeys("ABC-12 review", "ABC-12 again"), (Texts { "ABC-12" }));
}

TEST(IssueKeys, DirectMatchNeedsOneKeyAndOneContext)
{
    using Keyed = IssueKeys::Keyed<std::int64_t>;
    const Texts activity { "Fixing PROJ-7", "PROJ-7.md", "Review of PROJ-7" };
    const std::vector<Keyed> one { { 1, { "ABC-1" } }, { 2, { "X-1", "PROJ-7" } } };
    EXPECT_EQ(IssueKeys::directMatch<std::int64_t>(activity, one), 2);

    const std::vector<Keyed> two { { 1, { "PROJ-7" } }, { 2, { "PROJ-7" } } };
    EXPECT_EQ(IssueKeys::directMatch<std::int64_t>(activity, two), std::nullopt);

    const Texts twoKeys { "Fixing PROJ-7", "ABC-3" };
    EXPECT_EQ(IssueKeys::directMatch<std::int64_t>(twoKeys, one), std::nullopt);
    EXPECT_EQ(IssueKeys::directMatch<std::int64_t>(Texts { "no key" }, one), std::nullopt);
    EXPECT_EQ(IssueKeys::directMatch<std::int64_t>(Texts { "PROJ-70" }, one), std::nullopt) << "keys match whole";
}

} // namespace
} // namespace quorvel
