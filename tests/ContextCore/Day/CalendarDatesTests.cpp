#include "ContextCore/Day/CalendarDates.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Component = AppCalendar::Component;
using Resolved = AppLanguage::Resolved;

// Every text in both languages and in zones with and without daylight saving, Lord Howe's
// half-hour change included.
struct Setting {
    Resolved language;
    const char* zone;
};

class CalendarDatesTest : public testing::TestWithParam<Setting> {
protected:
    bool english() const { return GetParam().language == Resolved::english; }
    Date at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return *calendar.date({ year, month, day, hour, minute, second });
    }
    const char* text(const char* englishText, const char* koreanText) const
    {
        return english() ? englishText : koreanText;
    }

    const Resolved language = GetParam().language;
    const AppCalendar calendar { localeIdentifier(GetParam().language), GetParam().zone };
};

TEST_P(CalendarDatesTest, ClockTextsDropSeconds)
{
    EXPECT_EQ(CalendarDates::clockText(at(2026, 3, 14), false, calendar, language), "00:00");
    EXPECT_EQ(CalendarDates::clockText(at(2026, 3, 14, 23, 59, 59).adding(0.9), false, calendar, language), "23:59");
    EXPECT_EQ(CalendarDates::clockText(at(2026, 3, 14, 9, 5), true, calendar, language),
        text("3/14 09:05", "3월 14일 09:05"));

    const Date now = at(2026, 3, 14, 18);
    EXPECT_EQ(CalendarDates::startedAtText(at(2026, 3, 14, 0, 1), now, calendar, language),
        text("Started 00:01", "00:01 시작"));
    EXPECT_EQ(CalendarDates::startedAtText(at(2026, 3, 13, 23, 59), now, calendar, language),
        text("Started 3/13 23:59", "3월 13일 23:59 시작"));
}

TEST_P(CalendarDatesTest, TimetableClockTextsAndMinutes)
{
    EXPECT_EQ(CalendarDates::shortClockText(at(2026, 3, 14, 0, 5), calendar), "12:05");
    EXPECT_EQ(CalendarDates::shortClockText(at(2026, 3, 14, 0, 30), calendar), "12:30");
    EXPECT_EQ(CalendarDates::shortClockText(at(2026, 3, 14, 12, 30), calendar), "12:30");
    EXPECT_EQ(CalendarDates::shortClockText(at(2026, 3, 14, 13, 7), calendar), "1:07");
    EXPECT_EQ(CalendarDates::shortClockText(at(2026, 3, 14, 23, 0), calendar), "11:00");

    EXPECT_EQ(CalendarDates::minuteOfDay(at(2026, 3, 14, 13, 45, 59), calendar), 825);
    EXPECT_EQ(CalendarDates::minuteOfDay(at(2026, 3, 14), calendar), 0);

    using Parts = CalendarDates::HourLabelParts;
    EXPECT_EQ(CalendarDates::hourLabelParts(0, language), (Parts { std::nullopt, text("Midnight", "자정") }));
    EXPECT_EQ(CalendarDates::hourLabelParts(12, language), (Parts { std::nullopt, text("Noon", "정오") }));
    EXPECT_EQ(CalendarDates::hourLabelParts(1, language), (Parts { text("AM", "오전"), text("1", "1시") }));
    EXPECT_EQ(CalendarDates::hourLabelParts(23, language), (Parts { text("PM", "오후"), text("11", "11시") }));
}

TEST_P(CalendarDatesTest, DurationsRoundToWholeMinutes)
{
    const struct {
        double seconds;
        const char* english;
        const char* korean;
    } cases[] = {
        { -5, "Under 1 min", "1분 미만" },
        { 0, "Under 1 min", "1분 미만" },
        { 59.9, "Under 1 min", "1분 미만" },
        { 60, "1 min", "1분" },
        { 89, "1 min", "1분" },
        { 90, "2 min", "2분" },
        { 3569, "59 min", "59분" },
        { 3570, "1 h 0 min", "1시간 0분" },
        { 5 * 3600 + 7 * 60, "5 h 7 min", "5시간 7분" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarDates::durationText(c.seconds, language), text(c.english, c.korean)) << c.seconds;
}

TEST_P(CalendarDatesTest, ActivityTimesSayTodayYesterdayOrTheDay)
{
    // Just after midnight, so that the day before is only minutes away.
    const Date reference = at(2026, 3, 9, 0, 30);
    EXPECT_EQ(CalendarDates::activityTimeText(at(2026, 3, 9, 0, 10), reference, calendar, language),
        text("Today 00:10", "오늘 00:10"));
    EXPECT_EQ(CalendarDates::activityTimeText(at(2026, 3, 9, 22, 0), reference, calendar, language),
        text("Today 22:00", "오늘 22:00"));
    EXPECT_EQ(CalendarDates::activityTimeText(at(2026, 3, 8, 23, 59), reference, calendar, language),
        text("Yesterday 23:59", "어제 23:59"));
    EXPECT_EQ(
        CalendarDates::activityTimeText(at(2026, 3, 7, 23, 59), reference, calendar, language), text("3/7", "3월 7일"));
    EXPECT_EQ(
        CalendarDates::activityTimeText(at(2026, 3, 7, 0, 0), reference, calendar, language), text("3/7", "3월 7일"));
}

TEST_P(CalendarDatesTest, NamesComeFromTheLanguagesCalendar)
{
    const Date day = at(2026, 3, 14, 12);
    EXPECT_EQ(CalendarDates::monthTitle(day, calendar, language), text("March 2026", "2026년 3월"));
    EXPECT_EQ(CalendarDates::monthDayText(day, calendar, language), text("3/14", "3월 14일"));
    EXPECT_EQ(CalendarDates::yearMonthDayText(day, calendar, language), text("March 14, 2026", "2026년 3월 14일"));
    EXPECT_EQ(CalendarDates::weekdayText(day, calendar), text("Saturday", "토요일"));
    EXPECT_EQ(CalendarDates::weekdayText(at(2026, 3, 15), calendar), text("Sunday", "일요일"));
    EXPECT_EQ(
        CalendarDates::monthTitle(at(2026, 12, 31, 23, 59), calendar, language), text("December 2026", "2026년 12월"));
}

TEST_P(CalendarDatesTest, MonthGridsAreSixWeeksOfDayStartsFromSunday)
{
    // March 2026 starts on a Sunday, August on a Saturday; March, April, October and November
    // hold the clock changes of these zones.
    const struct {
        int month;
        int firstDay; // the grid's first day: of the month before when below 1
    } months[] = { { 3, 1 }, { 4, -2 }, { 8, -5 }, { 10, -3 }, { 11, 1 } };
    for (const auto& month : months) {
        SCOPED_TRACE(month.month);
        const Date first = at(2026, month.month, 1);
        EXPECT_EQ(CalendarDates::monthStart(at(2026, month.month, 17, 15, 45), calendar), first);
        const auto days = CalendarDates::monthGridDays(at(2026, month.month, 17, 15, 45), calendar);
        ASSERT_EQ(days.size(), 42u);
        EXPECT_EQ(days.front(), calendar.adding(Component::day, month.firstDay - 1, first));
        EXPECT_EQ(calendar.component(Component::weekday, days.front()), 1);
        for (std::size_t index = 0; index < days.size(); ++index) {
            EXPECT_EQ(calendar.startOfDay(days[index]), days[index]) << index;
            if (index > 0) {
                EXPECT_EQ(calendar.adding(Component::day, 1, days[index - 1]), days[index]) << index;
            }
        }
    }
}

std::string settingName(const testing::TestParamInfo<Setting>& info)
{
    std::string name = std::string(rawValue(info.param.language)) + "_" + info.param.zone;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndZones, CalendarDatesTest,
    testing::Values(Setting { Resolved::english, "America/New_York" }, Setting { Resolved::korean, "America/New_York" },
        Setting { Resolved::english, "Europe/Berlin" }, Setting { Resolved::korean, "Europe/Berlin" },
        Setting { Resolved::english, "Asia/Seoul" }, Setting { Resolved::korean, "Asia/Seoul" },
        Setting { Resolved::english, "Australia/Lord_Howe" }, Setting { Resolved::korean, "Australia/Lord_Howe" }),
    settingName);

} // namespace
} // namespace quorvel
