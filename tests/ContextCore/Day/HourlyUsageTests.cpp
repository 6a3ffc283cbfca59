#include "ContextCore/Day/HourlyUsage.hpp"

#include <numeric>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

std::vector<int> slotHours(const std::vector<HourlyUsage::Slot>& slots)
{
    std::vector<int> hours;
    for (const auto& slot : slots)
        hours.push_back(slot.hour);
    return hours;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> values(last - first + 1);
    std::iota(values.begin(), values.end(), first);
    return values;
}

double total(const std::vector<HourlyUsage::Hour>& hours)
{
    double sum = 0;
    for (const HourlyUsage::Hour& hour : hours)
        sum += hour.productive + hour.unproductive;
    return sum;
}

class HourlyUsageTest : public testing::Test {
protected:
    test::WallClock clock { "America/New_York" };
    const AppCalendar& calendar = clock.calendar();
    const Date day = clock(2026, 3, 5);

    Date at(int hour, int minute = 0, double second = 0) const { return clock(2026, 3, 5, hour, minute, second); }
};

TEST_F(HourlyUsageTest, SplitsRecordedWorkAtTheHours)
{
    const std::vector<DateInterval> recorded { { at(9), at(11) } };
    const std::vector<HourlyUsage::Span> spans { { at(9, 50), at(10, 20), false }, { at(10, 30), at(10, 40), true } };
    const auto hours = HourlyUsage::hours(spans, recorded, day, calendar);
    ASSERT_EQ(hours.size(), 24u);
    for (int index = 0; index < 24; ++index)
        EXPECT_EQ(hours[index].hour, index);
    EXPECT_EQ(hours[9], (HourlyUsage::Hour { 9, 600, 0 }));
    EXPECT_EQ(hours[10], (HourlyUsage::Hour { 10, 1200, 600 }));
    EXPECT_EQ(total(hours), 2400);
}

TEST_F(HourlyUsageTest, CountsOnlyRecordedTime)
{
    const std::vector<HourlyUsage::Span> spans { { at(9), at(12), false } };
    EXPECT_EQ(total(HourlyUsage::hours(spans, {}, day, calendar)), 0);

    // A recorded interval that starts exactly where the work ends adds nothing.
    const std::vector<DateInterval> touching { { at(12), at(13) } };
    EXPECT_EQ(total(HourlyUsage::hours(spans, touching, day, calendar)), 0);

    const std::vector<DateInterval> gaps { { at(9, 10), at(9, 20) }, { at(11, 55), at(12, 30) } };
    const auto hours = HourlyUsage::hours(spans, gaps, day, calendar);
    EXPECT_EQ(hours[9].productive, 600);
    EXPECT_EQ(hours[11].productive, 300);
    EXPECT_EQ(hours[12].productive, 0);
}

TEST_F(HourlyUsageTest, OverlappingSpansEachCountAndEmptySpansCountNothing)
{
    const std::vector<DateInterval> recorded { { at(0), at(23) } };
    const std::vector<HourlyUsage::Span> spans {
        { at(14), at(14, 30), false },
        { at(14, 15), at(14, 45), false },
        { at(15), at(15), false },
        { at(16), at(15, 30), true },
    };
    const auto hours = HourlyUsage::hours(spans, recorded, day, calendar);
    EXPECT_EQ(hours[14].productive, 3600);
    EXPECT_EQ(hours[15], (HourlyUsage::Hour { 15, 0, 0 }));
}

TEST_F(HourlyUsageTest, WorkOutsideTheDayIsLeftOut)
{
    const std::vector<DateInterval> recorded { { clock(2026, 3, 4, 23), clock(2026, 3, 6, 1) } };
    const std::vector<HourlyUsage::Span> spans { { clock(2026, 3, 4, 23, 30), at(0, 30), false },
        { at(23, 30), clock(2026, 3, 6, 0, 30), true } };
    const auto hours = HourlyUsage::hours(spans, recorded, day, calendar);
    EXPECT_EQ(hours[0].productive, 1800);
    EXPECT_EQ(hours[23].unproductive, 1800);
    EXPECT_EQ(total(hours), 3600);
}

struct ClockChangeDay {
    const char* zone;
    int year, month, day;
    std::vector<int> slotHours;
    double length; // hours
    int hour; // an hour whose seconds the test checks
    double hourSeconds;
};

void PrintTo(const ClockChangeDay& day, std::ostream* out)
{
    *out << day.zone << " " << day.year << "-" << day.month << "-" << day.day;
}

class HourlyUsageClockChangeTest : public testing::TestWithParam<ClockChangeDay> { };

TEST_P(HourlyUsageClockChangeTest, HoursFollowTheCalendarsClock)
{
    const ClockChangeDay& change = GetParam();
    const test::WallClock clock(change.zone);
    const Date start = clock(change.year, change.month, change.day);
    const auto slots = HourlyUsage::slots(start, clock.calendar());
    EXPECT_EQ(slotHours(slots), change.slotHours);
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots.front().start, start);
    EXPECT_EQ(slots.back().end.secondsSince(start), change.length * 3600);
    for (std::size_t index = 1; index < slots.size(); ++index)
        EXPECT_EQ(slots[index].start, slots[index - 1].end);

    // Worked and recorded all day: each hour holds its real length, a repeated hour both
    // occurrences and a skipped one nothing.
    const std::vector<DateInterval> recorded { { start, slots.back().end } };
    const std::vector<HourlyUsage::Span> spans { { start.adding(-3600), slots.back().end.adding(3600), false } };
    const auto hours = HourlyUsage::hours(spans, recorded, start, clock.calendar());
    EXPECT_EQ(total(hours), change.length * 3600);
    EXPECT_EQ(hours[change.hour].productive, change.hourSeconds);
}

std::vector<int> withRepeated(int hour)
{
    auto hours = range(0, 23);
    hours.insert(hours.begin() + hour, hour);
    return hours;
}

std::vector<int> withSkipped(int hour)
{
    auto hours = range(0, 23);
    hours.erase(hours.begin() + hour);
    return hours;
}

INSTANTIATE_TEST_SUITE_P(Days, HourlyUsageClockChangeTest,
    testing::Values(ClockChangeDay { "America/New_York", 2026, 3, 8, withSkipped(2), 23, 2, 0 },
        ClockChangeDay { "America/New_York", 2026, 11, 1, withRepeated(1), 25, 1, 7200 },
        ClockChangeDay { "Europe/Berlin", 2026, 3, 29, withSkipped(2), 23, 2, 0 },
        ClockChangeDay { "Europe/Berlin", 2026, 10, 25, withRepeated(2), 25, 2, 7200 },
        // The clocks go back half an hour, from 02:00 to 01:30: hour 1 lasts 90 minutes.
        ClockChangeDay { "Australia/Lord_Howe", 2026, 4, 5, range(0, 23), 24.5, 1, 5400 },
        // The clocks go forward half an hour, from 02:00 to 02:30: hour 2 starts at 02:30, so
        // hour 1 lasts 60 minutes and hour 2 only 30.
        ClockChangeDay { "Australia/Lord_Howe", 2026, 10, 4, range(0, 23), 23.5, 1, 3600 },
        ClockChangeDay { "Australia/Lord_Howe", 2026, 10, 4, range(0, 23), 23.5, 2, 1800 },
        ClockChangeDay { "UTC", 2026, 3, 8, range(0, 23), 24, 5, 3600 }));

TEST(HourlyUsageAxisTest, TopIsTheLargestValueInMinutesRoundedUpToTen)
{
    const std::vector<std::pair<std::vector<double>, int>> cases {
        { {}, 10 },
        { { 0, 0 }, 10 },
        { { 599 }, 10 },
        { { 600 }, 10 },
        { { 601 }, 20 },
        { { 3000 }, 50 },
        { { 3001, 12 }, 60 },
    };
    for (const auto& [values, top] : cases)
        EXPECT_EQ(HourlyUsage::axisTopMinutes(values), top) << testing::PrintToString(values);
}

} // namespace
} // namespace quorvel
