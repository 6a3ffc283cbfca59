#include "ContextCore/Day/OpenPeriods.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"

namespace quorvel {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

using test::hour;

TimeSpan hourSpan(double startHour, double endHour)
{
    return { Date(startHour * hour), Date(endHour * hour) };
}

TEST(OpenPeriodsTest, ClosesBetweenSpansStartNewPeriods)
{
    const std::vector<TimeSpan> two { hourSpan(9, 10), hourSpan(11, 12) };
    const std::vector<std::pair<std::vector<double>, Groups>> cases {
        { {}, { { 0, 1 } } },
        { { 10.5 }, { { 0 }, { 1 } } },
        { { 10 }, { { 0 }, { 1 } } },
        { { 11 }, { { 0 }, { 1 } } },
        { { 8 }, { { 0, 1 } } }, // before the first span
        { { 9.5 }, { { 0, 1 } } }, // inside a span
        { { 12.5 }, { { 0, 1 } } },
    };
    for (const auto& [closeHours, groups] : cases) {
        std::vector<Date> closes;
        for (const double closeHour : closeHours)
            closes.emplace_back(closeHour * hour);
        EXPECT_EQ(OpenPeriods::groups(two, closes), groups) << testing::PrintToString(closeHours);
    }
    EXPECT_EQ(OpenPeriods::groups({}, std::vector<Date> { Date(0) }), Groups {});
    const std::vector<TimeSpan> one { hourSpan(9, 10) };
    EXPECT_EQ(OpenPeriods::groups(one, std::vector<Date> { Date(9.5 * hour) }), (Groups { { 0 } }));
}

TEST(OpenPeriodsTest, TheLatestEndSoFarDecides)
{
    // The second span ends early; the close at 11.5 lies inside the first span's time.
    const std::vector<TimeSpan> spans { hourSpan(9, 12), hourSpan(9.5, 10), hourSpan(12.5, 13), hourSpan(14, 15) };
    const std::vector<Date> closes { Date(11.5 * hour), Date(13.5 * hour) };
    EXPECT_EQ(OpenPeriods::groups(spans, closes), (Groups { { 0, 1, 2 }, { 3 } }));
}

TEST(OpenPeriodsTest, PeriodsAreNeverReversed)
{
    EXPECT_EQ(OpenPeriods::period(Date(100), Date(200), Date(300)), (TimeSpan { Date(100), Date(200) }));
    EXPECT_EQ(OpenPeriods::period(Date(100), std::nullopt, Date(300)), (TimeSpan { Date(100), Date(300) }));
    EXPECT_EQ(OpenPeriods::period(Date(100), Date(50), Date(300)), (TimeSpan { Date(100), Date(100) }));
    EXPECT_EQ(OpenPeriods::period(Date(100), std::nullopt, std::nullopt), (TimeSpan { Date(100), Date(100) }));
}

} // namespace
} // namespace quorvel
