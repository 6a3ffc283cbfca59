#include "ContextCore/Rules/RuleMatching.hpp"
#include "ContextCore/Rules/RuleTiming.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Value = RuleFilterValue;
using Comparison = RuleComparison;

class RuleMatchingTest : public testing::Test {
protected:
    RuleFilterInput input(std::optional<std::string> bundleID, std::optional<std::string> appName) const
    {
        return { std::move(bundleID), std::move(appName), true, std::nullopt, std::nullopt, {}, {}, {}, at(12, 0),
            calendar };
    }

    Date at(int hour, int minute) const { return calendar.date({ 2024, 5, 1, hour, minute, 30 }).value(); }

    AppCalendar calendar { "ko_KR", "Asia/Seoul" };
};

TEST_F(RuleMatchingTest, AppFilterNamingOurProduct)
{
    const RuleFilter notQuorvel { Value::app, Comparison::notEquals, "Quorvel" };
    struct Case {
        std::optional<std::string> bundleID;
        std::optional<std::string> name;
        bool matches;
    };
    const Case cases[] = {
        { "co.brenlow.quorvel", "Quorvel", false },
        { "co.brenlow.quorvel", "Anything", false },
        { "co.brenlow.quorvel.helper", "Quorvel Helper", false },
        { "co.brenlow.quorvel.preview", std::nullopt, false },
        { "co.brenlow.quorvelx", "Other", true },
        { "co.brenlow.quorvelx", "quorvél", false }, // another app whose name reads the same loosely
        { "com.apple.mail", "Mail", true },
        { std::nullopt, "QUORVEL", false },
        { std::nullopt, std::nullopt, true },
        { "quorvel", std::nullopt, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleMatching::matches(notQuorvel, input(c.bundleID, c.name)), c.matches)
            << c.bundleID.value_or("-") << " / " << c.name.value_or("-");
}

TEST_F(RuleMatchingTest, AppFilterByIdentifierNameOrDock)
{
    const RuleFilter mail { Value::app, Comparison::equals, " com.apple.mail\t" };
    EXPECT_TRUE(RuleMatching::matches(mail, input("com.apple.mail", "Post")));
    EXPECT_TRUE(
        RuleMatching::matches(RuleFilter { Value::app, Comparison::equals, "post" }, input("com.apple.mail", "Post")));
    EXPECT_FALSE(RuleMatching::matches(mail, input("com.apple.notes", "com.apple.mails")));

    const RuleFilter dock { Value::app, Comparison::inDock, "" };
    auto screen = input("x", "X");
    EXPECT_TRUE(RuleMatching::matches(dock, screen));
    screen.isInDock = std::nullopt;
    EXPECT_TRUE(RuleMatching::matches(dock, screen));
    screen.isInDock = false;
    EXPECT_FALSE(RuleMatching::matches(dock, screen));
}

TEST_F(RuleMatchingTest, SiteFilters)
{
    EXPECT_TRUE(RuleMatching::hostMatches("docs.github.com", "GitHub.com"));
    EXPECT_TRUE(RuleMatching::hostMatches("github.com", "github.com"));
    EXPECT_FALSE(RuleMatching::hostMatches("notgithub.com", "github.com"));
    EXPECT_FALSE(RuleMatching::hostMatches("github.com", ""));
    EXPECT_FALSE(RuleMatching::hostMatches("github.com", "docs.github.com"));

    auto screen = input("org.mozilla.firefox", "Firefox");
    const RuleFilter equals { Value::site, Comparison::equals, "youtube.com" };
    const RuleFilter notEquals { Value::site, Comparison::notEquals, "youtube.com" };
    EXPECT_FALSE(RuleMatching::matches(equals, screen));
    EXPECT_TRUE(RuleMatching::matches(notEquals, screen));
    screen.host = "m.YouTube.com";
    EXPECT_TRUE(RuleMatching::matches(equals, screen));
    EXPECT_FALSE(RuleMatching::matches(notEquals, screen));
    screen.host = "notyoutube.com";
    EXPECT_FALSE(RuleMatching::matches(equals, screen));
}

TEST_F(RuleMatchingTest, TitleAndScreenTextFilters)
{
    auto screen = input("x", "X");
    int screenTextCalls = 0;
    screen.screenText = [&] {
        ++screenTextCalls;
        return std::optional<std::string>("Résumé draft");
    };
    screen.windowTitle = "Quarterly REPORT";
    EXPECT_TRUE(RuleMatching::matches(RuleFilter { Value::windowTitle, Comparison::contains, "report" }, screen));
    EXPECT_FALSE(RuleMatching::matches(RuleFilter { Value::windowTitle, Comparison::notContains, "report" }, screen));
    EXPECT_FALSE(RuleMatching::matches(RuleFilter { Value::windowTitle, Comparison::contains, "" }, screen));
    EXPECT_TRUE(RuleMatching::matches(RuleFilter { Value::windowTitle, Comparison::notContains, " " }, screen));
    screen.windowTitle = std::nullopt;
    EXPECT_FALSE(RuleMatching::matches(RuleFilter { Value::windowTitle, Comparison::contains, "report" }, screen));

    EXPECT_TRUE(RuleMatching::matches(RuleFilter { Value::screenText, Comparison::contains, "resume" }, screen));
    EXPECT_TRUE(RuleMatching::matches(RuleFilter { Value::screenText, Comparison::notContains, "" }, screen));
    EXPECT_EQ(screenTextCalls, 2);
}

TEST_F(RuleMatchingTest, PendingAndContextFilters)
{
    auto screen = input("x", "X");
    bool pending = false;
    screen.hasPending = [&] { return pending; };
    std::optional<std::string> context;
    screen.currentContext = [&] { return context; };
    const RuleFilter exists { Value::pending, Comparison::exists, "" };
    const RuleFilter empty { Value::pending, Comparison::empty, "" };
    EXPECT_FALSE(RuleMatching::matches(exists, screen));
    EXPECT_TRUE(RuleMatching::matches(empty, screen));
    pending = true;
    EXPECT_TRUE(RuleMatching::matches(exists, screen));
    EXPECT_FALSE(RuleMatching::matches(empty, screen));

    const RuleFilter inReport { Value::context, Comparison::equals, "Q3 report" };
    const RuleFilter notInReport { Value::context, Comparison::notEquals, "Q3 report" };
    const RuleFilter noName { Value::context, Comparison::equals, "" };
    EXPECT_FALSE(RuleMatching::matches(inReport, screen));
    EXPECT_TRUE(RuleMatching::matches(notInReport, screen));
    EXPECT_FALSE(RuleMatching::matches(noName, screen));
    context = "q3 REPORT";
    EXPECT_TRUE(RuleMatching::matches(inReport, screen));
    EXPECT_FALSE(RuleMatching::matches(notInReport, screen));
    context = "";
    EXPECT_TRUE(RuleMatching::matches(noName, screen));
}

TEST_F(RuleMatchingTest, ClockTexts)
{
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    const Case cases[] = {
        { "7:05", 425 },
        { "07:5", 425 },
        { "7::05", 425 },
        { ":7:05:", 425 },
        { "0:00", 0 },
        { "23:59", 1439 },
        { "24:00", std::nullopt },
        { "12:60", std::nullopt },
        { "7:05:00", std::nullopt },
        { "7", std::nullopt },
        { "", std::nullopt },
        { "morning", std::nullopt },
        { "7:5a", std::nullopt },
        { " 7:05", std::nullopt },
        { "-1:00", std::nullopt },
        { "7.5:00", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleMatching::parseClock(c.text), c.minutes) << c.text;
}

TEST_F(RuleMatchingTest, ClockFiltersUseTheCalendarsTimeZone)
{
    auto screen = input("x", "X");
    const RuleFilter after { Value::clock, Comparison::after, " 9:00 " };
    const RuleFilter before { Value::clock, Comparison::before, "9:00" };
    screen.now = at(8, 59);
    EXPECT_FALSE(RuleMatching::matches(after, screen));
    EXPECT_TRUE(RuleMatching::matches(before, screen));
    screen.now = at(9, 0);
    EXPECT_TRUE(RuleMatching::matches(after, screen));
    EXPECT_FALSE(RuleMatching::matches(before, screen));
    EXPECT_FALSE(RuleMatching::matches(RuleFilter { Value::clock, Comparison::after, "noon" }, screen));
    EXPECT_FALSE(RuleMatching::matches(RuleFilter { Value::clock, Comparison::before, "noon" }, screen));

    screen.calendar = AppCalendar("en_US", "UTC"); // 09:00 in Seoul is midnight in UTC
    EXPECT_FALSE(RuleMatching::matches(after, screen));
}

TEST_F(RuleMatchingTest, FilterListsAndLeavingScope)
{
    const std::vector<RuleFilter> filters { { Value::app, Comparison::notEquals, "Mail" },
        { Value::site, Comparison::equals, "github.com" } };
    auto screen = input("com.apple.mail", "Mail");
    EXPECT_FALSE(RuleMatching::matches(filters, screen));
    EXPECT_TRUE(RuleMatching::leavesScope(filters, screen));
    EXPECT_FALSE(RuleMatching::leavesScope(std::span(filters).first(1), screen));
    screen.host = "github.com";
    EXPECT_FALSE(RuleMatching::leavesScope(filters, screen));
    EXPECT_TRUE(RuleMatching::matches(std::span<const RuleFilter>(), screen));
    EXPECT_FALSE(RuleMatching::leavesScope(std::span<const RuleFilter>(), screen));
}

TEST(RuleTiming, RestBoundaryCountsAsPassed)
{
    const Date now(1'700'000'000);
    EXPECT_FALSE(RuleTiming::isRested(RuleRest::hour, now.adding(-3599), now, false));
    EXPECT_TRUE(RuleTiming::isRested(RuleRest::hour, now.adding(-3600), now, false));
    EXPECT_TRUE(RuleTiming::isRested(RuleRest::hour, now.adding(-1), now, true));
    EXPECT_TRUE(RuleTiming::isRested(RuleRest::day, std::nullopt, now, false));
    EXPECT_TRUE(RuleTiming::isRested(RuleRest::none, now, now, false));
    EXPECT_FALSE(RuleTiming::isRested(RuleRest::tenMinutes, now.adding(-599.5), now, false));
    EXPECT_TRUE(RuleTiming::isRested(RuleRest::tenMinutes, now.adding(-600), now, false));
}

} // namespace
} // namespace quorvel
