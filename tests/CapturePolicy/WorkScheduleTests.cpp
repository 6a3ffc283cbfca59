#include "CapturePolicy/DecodingError.hpp"
#include "CapturePolicy/WorkSchedule.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Slot = WorkSchedule::Slot;
using Interval = WorkSchedule::Interval;
using Transition = WorkSchedule::Transition;
using Resolved = AppLanguage::Resolved;

constexpr int sunday = 1, monday = 2, tuesday = 3, wednesday = 4, thursday = 5, friday = 6, saturday = 7;

// A schedule with only the given weekdays working, each with the same hours and breaks.
WorkSchedule scheduleOn(std::vector<int> weekdays, int start, int end, std::vector<Interval> breaks = {})
{
    WorkSchedule schedule;
    for (const int weekday : weekdays)
        schedule[weekday] = { true, start, end, breaks };
    return schedule;
}

class WorkScheduleTest : public testing::Test {
protected:
    AppCalendar calendar { "en_US", "Europe/Berlin" };

    Date at(int year, int month, int day, int hour, int minute = 0, int second = 0) const
    {
        return *calendar.date({ year, month, day, hour, minute, second });
    }
};

TEST_F(WorkScheduleTest, StandardSchedule)
{
    const WorkSchedule& standard = WorkSchedule::standard();
    for (int weekday = sunday; weekday <= saturday; ++weekday) {
        EXPECT_EQ(standard[weekday].isWorkday, weekday != sunday && weekday != saturday);
        EXPECT_EQ(standard[weekday].start, 540);
        EXPECT_EQ(standard[weekday].end, 1080);
        EXPECT_TRUE(standard[weekday].breaks.empty());
    }
}

TEST_F(WorkScheduleTest, SlotAtATime)
{
    // Monday 3 June 2024.
    const WorkSchedule schedule = scheduleOn({ monday }, 540, 1080, { { 720, 780 }, { 1000, 2000 } });
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 8, 59, 59), calendar), Slot::outside);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 9, 0), calendar), Slot::work);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 12, 0, 30), calendar), Slot::rest);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 13, 0), calendar), Slot::work);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 17, 0), calendar), Slot::rest); // a break reaching past the end
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 18, 0), calendar), Slot::outside);
    EXPECT_EQ(schedule.slot(at(2024, 6, 4, 10, 0), calendar), Slot::outside); // Tuesday
    // A non-workday keeps its hours but never works; a day whose end is not after its start has
    // no working time.
    WorkSchedule stored = schedule;
    stored[monday].isWorkday = false;
    EXPECT_EQ(stored.slot(at(2024, 6, 3, 10, 0), calendar), Slot::outside);
    stored[monday] = { true, 1080, 540, {} };
    EXPECT_EQ(stored.slot(at(2024, 6, 3, 10, 0), calendar), Slot::outside);
    EXPECT_TRUE(stored.transitions(at(2024, 6, 3, 0, 0), calendar).empty());
}

TEST_F(WorkScheduleTest, TransitionsOfADayWithBreaks)
{
    // Breaks 12:00–13:00 and 13:00–14:00 act as one; a break outside working time changes nothing.
    const WorkSchedule schedule = scheduleOn({ monday }, 540, 1080, { { 780, 840 }, { 720, 780 }, { 1200, 1260 } });
    const Date now = at(2024, 6, 3, 7, 0);
    const std::vector<Transition> expected {
        { at(2024, 6, 3, 9, 0), Slot::outside, Slot::work },
        { at(2024, 6, 3, 12, 0), Slot::work, Slot::rest },
        { at(2024, 6, 3, 14, 0), Slot::rest, Slot::work },
        { at(2024, 6, 3, 18, 0), Slot::work, Slot::outside },
        { at(2024, 6, 10, 9, 0), Slot::outside, Slot::work },
        { at(2024, 6, 10, 12, 0), Slot::work, Slot::rest },
        { at(2024, 6, 10, 14, 0), Slot::rest, Slot::work },
        { at(2024, 6, 10, 18, 0), Slot::work, Slot::outside },
    };
    EXPECT_EQ(schedule.transitions(now, calendar), expected);
    EXPECT_EQ(schedule.nextChange(now, calendar), at(2024, 6, 3, 9, 0));
    EXPECT_EQ(schedule.nextStart(now, calendar), at(2024, 6, 3, 9, 0));
    EXPECT_EQ(schedule.nextEnd(now, calendar), at(2024, 6, 3, 18, 0));
    // A transition exactly at `now` is not listed.
    EXPECT_EQ(schedule.nextChange(at(2024, 6, 3, 9, 0), calendar), at(2024, 6, 3, 12, 0));
}

TEST_F(WorkScheduleTest, BreaksAtTheEdgesOfWorkingTime)
{
    const WorkSchedule schedule = scheduleOn({ monday }, 540, 1080, { { 540, 600 }, { 1020, 1080 } });
    const auto transitions = schedule.transitions(at(2024, 6, 3, 7, 0), calendar);
    ASSERT_GE(transitions.size(), 4u);
    EXPECT_EQ(transitions[0], (Transition { at(2024, 6, 3, 9, 0), Slot::outside, Slot::rest }));
    EXPECT_EQ(transitions[1], (Transition { at(2024, 6, 3, 10, 0), Slot::rest, Slot::work }));
    EXPECT_EQ(transitions[2], (Transition { at(2024, 6, 3, 17, 0), Slot::work, Slot::rest }));
    EXPECT_EQ(transitions[3], (Transition { at(2024, 6, 3, 18, 0), Slot::rest, Slot::outside }));
}

TEST_F(WorkScheduleTest, NextStartOnlyNextWeek)
{
    // Only Monday works, and Monday's working time is over: the next start is a week away.
    const WorkSchedule schedule = scheduleOn({ monday }, 540, 1080);
    const Date now = at(2024, 6, 3, 19, 0);
    EXPECT_EQ(schedule.nextStart(now, calendar), at(2024, 6, 10, 9, 0));
    EXPECT_EQ(schedule.nextEnd(now, calendar), at(2024, 6, 10, 18, 0));
    EXPECT_EQ(schedule.transitions(now, calendar).size(), 2u);
}

TEST_F(WorkScheduleTest, NoWorkdayHasNoTransitions)
{
    const WorkSchedule none;
    const Date now = at(2024, 6, 3, 10, 0);
    EXPECT_TRUE(none.transitions(now, calendar).empty());
    EXPECT_EQ(none.nextStart(now, calendar), std::nullopt);
    EXPECT_EQ(none.nextEnd(now, calendar), std::nullopt);
    EXPECT_EQ(none.nextChange(now, calendar), std::nullopt);
    EXPECT_TRUE(none.summaryGroups(sunday, Resolved::english).empty());
}

TEST_F(WorkScheduleTest, BoundariesOutsideTheDayHaveNoPlace)
{
    // An end of 24:00 or later cannot be placed: working time lasts to midnight, where the
    // next day's slot takes over without a listed transition.
    const WorkSchedule schedule = scheduleOn({ monday }, -30, 1500);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 0, 0), calendar), Slot::work);
    EXPECT_EQ(schedule.slot(at(2024, 6, 3, 23, 59), calendar), Slot::work);
    EXPECT_TRUE(schedule.transitions(at(2024, 6, 3, 10, 0), calendar).empty());
}

struct DaylightSavingCase {
    const char* name;
    const char* zone;
    DateComponents now; // local
    WorkSchedule schedule;
    std::vector<std::pair<Date, std::pair<Slot, Slot>>> expected; // first transitions, at UTC instants
};

void PrintTo(const DaylightSavingCase& daylightCase, std::ostream* out)
{
    *out << daylightCase.name;
}

class DaylightSavingTransitions : public testing::TestWithParam<DaylightSavingCase> { };

TEST_P(DaylightSavingTransitions, FollowTheClockChange)
{
    const DaylightSavingCase& daylightCase = GetParam();
    const AppCalendar calendar("en_US", daylightCase.zone);
    const auto transitions = daylightCase.schedule.transitions(*calendar.date(daylightCase.now), calendar);
    ASSERT_GE(transitions.size(), daylightCase.expected.size());
    for (std::size_t index = 0; index < daylightCase.expected.size(); ++index) {
        const auto& [date, slots] = daylightCase.expected[index];
        EXPECT_EQ(transitions[index], (Transition { date, slots.first, slots.second })) << index;
    }
}

Date utcDate(int year, int month, int day, int hour, int minute = 0)
{
    return *AppCalendar("en_US", "UTC").date({ year, month, day, hour, minute, 0 });
}

INSTANTIATE_TEST_SUITE_P(Zones, DaylightSavingTransitions,
    testing::Values(
        // Berlin springs forward on Sunday 31 March 2024 from 02:00 to 03:00: a start at 02:30
        // moves to 03:00 (01:00 UTC).
        DaylightSavingCase { "BerlinSpring", "Europe/Berlin", { 2024, 3, 30, 12 }, scheduleOn({ sunday }, 150, 600),
            { { utcDate(2024, 3, 31, 1), { Slot::outside, Slot::work } },
                { utcDate(2024, 3, 31, 8), { Slot::work, Slot::outside } } } },
        // Berlin falls back on Sunday 27 October 2024 from 03:00 to 02:00: 02:00 to 02:30 comes
        // twice, and so does the working time.
        DaylightSavingCase { "BerlinFall", "Europe/Berlin", { 2024, 10, 26, 12 }, scheduleOn({ sunday }, 120, 150),
            { { utcDate(2024, 10, 27, 0), { Slot::outside, Slot::work } },
                { utcDate(2024, 10, 27, 0, 30), { Slot::work, Slot::outside } },
                { utcDate(2024, 10, 27, 1), { Slot::outside, Slot::work } },
                { utcDate(2024, 10, 27, 1, 30), { Slot::work, Slot::outside } } } },
        // A break ending inside the repeated hour ends at both of its instants.
        DaylightSavingCase { "BerlinFallBreak", "Europe/Berlin", { 2024, 10, 27, 0, 30 },
            scheduleOn({ sunday }, 0, 240, { { 60, 150 } }),
            { { utcDate(2024, 10, 26, 23), { Slot::work, Slot::rest } },
                { utcDate(2024, 10, 27, 0, 30), { Slot::rest, Slot::work } },
                { utcDate(2024, 10, 27, 1), { Slot::work, Slot::rest } },
                { utcDate(2024, 10, 27, 1, 30), { Slot::rest, Slot::work } },
                { utcDate(2024, 10, 27, 3), { Slot::work, Slot::outside } } } },
        // New York springs forward on Sunday 10 March 2024 from 02:00 to 03:00: a break from 02:15
        // to 02:45 is skipped entirely (both ends land on 03:00).
        DaylightSavingCase { "NewYorkSpring", "America/New_York", { 2024, 3, 10, 0 },
            scheduleOn({ sunday }, 60, 300, { { 135, 165 } }),
            { { utcDate(2024, 3, 10, 6), { Slot::outside, Slot::work } },
                { utcDate(2024, 3, 10, 9), { Slot::work, Slot::outside } } } },
        // New York falls back on Sunday 3 November 2024 from 02:00 to 01:00: a working time of
        // 01:00 to 01:30 happens twice.
        DaylightSavingCase { "NewYorkFall", "America/New_York", { 2024, 11, 2, 20 }, scheduleOn({ sunday }, 60, 90),
            { { utcDate(2024, 11, 3, 5), { Slot::outside, Slot::work } },
                { utcDate(2024, 11, 3, 5, 30), { Slot::work, Slot::outside } },
                { utcDate(2024, 11, 3, 6), { Slot::outside, Slot::work } },
                { utcDate(2024, 11, 3, 6, 30), { Slot::work, Slot::outside } } } }));

TEST_F(WorkScheduleTest, SummaryGroups)
{
    WorkSchedule schedule = scheduleOn({ monday, tuesday, wednesday, thursday, friday }, 540, 1080, { { 720, 780 } });
    schedule[saturday] = { true, 600, 840, {} };
    EXPECT_EQ(schedule.summaryGroups(sunday, Resolved::english),
        (std::vector<WorkSchedule::SummaryGroup> { { "Mo~Fr", 540, 1080, { { 720, 780 } } }, { "Sa", 600, 840, {} } }));
    EXPECT_EQ(schedule.summaryGroups(sunday, Resolved::korean)[0].daysLabel, "월~금");

    // Breaks compare sorted; runs of two are spelled out.
    WorkSchedule mixed = scheduleOn({ monday, tuesday, thursday }, 540, 1080, { { 900, 930 }, { 720, 780 } });
    mixed[tuesday].breaks = { { 720, 780 }, { 900, 930 } };
    mixed[saturday] = { true, 540, 1080, {} };
    EXPECT_EQ(mixed.summaryGroups(sunday, Resolved::english),
        (std::vector<WorkSchedule::SummaryGroup> {
            { "Mo·Tu·Th", 540, 1080, { { 720, 780 }, { 900, 930 } } }, { "Sa", 540, 1080, {} } }));

    // With Monday first, Sunday is the last position: no run wraps around the week.
    const WorkSchedule ends = scheduleOn({ sunday, monday }, 540, 1080);
    EXPECT_EQ(ends.summaryGroups(monday, Resolved::english)[0].daysLabel, "Mo·Su");
    const WorkSchedule weekend = scheduleOn({ friday, saturday, sunday }, 540, 1080);
    EXPECT_EQ(weekend.summaryGroups(sunday, Resolved::english)[0].daysLabel, "Su·Fr·Sa");
    EXPECT_EQ(weekend.summaryGroups(friday, Resolved::english)[0].daysLabel, "Fr~Su");
}

TEST(WorkSchedule, Step)
{
    EXPECT_EQ(WorkSchedule::step(545, true, 0, 1439), 570);
    EXPECT_EQ(WorkSchedule::step(545, false, 0, 1439), 540);
    EXPECT_EQ(WorkSchedule::step(540, false, 0, 1439), 510);
    EXPECT_EQ(WorkSchedule::step(540, true, 0, 1439), 570);
    EXPECT_EQ(WorkSchedule::step(0, false, 0, 1439), std::nullopt);
    EXPECT_EQ(WorkSchedule::step(30, false, 0, 1439), 0);
    EXPECT_EQ(WorkSchedule::step(1410, true, 0, WorkSchedule::lastMinute), std::nullopt);
    EXPECT_EQ(WorkSchedule::step(-45, true, -100, 100), -30);
    EXPECT_EQ(WorkSchedule::step(-45, false, -100, 100), -60);
}

TEST(WorkSchedule, SuggestedBreak)
{
    using Day = WorkSchedule::Day;
    EXPECT_EQ((Day { true, 540, 1080, {} }).suggestedBreak(), (Interval { 720, 780 }));
    EXPECT_EQ((Day { true, 780, 1080, {} }).suggestedBreak(), (Interval { 780, 840 }));
    EXPECT_EQ((Day { true, 540, 1080, { { 1020, 1050 } } }).suggestedBreak(), (Interval { 1050, 1080 }));
    EXPECT_EQ((Day { true, 540, 1080, { { 900, 960 }, { 600, 620 } } }).suggestedBreak(), (Interval { 960, 1020 }));
    EXPECT_EQ((Day { true, 540, 1080, { { 1000, 1080 } } }).suggestedBreak(), std::nullopt);
    EXPECT_EQ((Day { true, 540, 1080, { { 100, 200 } } }).suggestedBreak(), (Interval { 540, 600 }));
    EXPECT_EQ((Day { true, 1080, 540, {} }).suggestedBreak(), std::nullopt);
    EXPECT_EQ((Day { true, 700, 720, {} }).suggestedBreak(), (Interval { 700, 720 }));
}

TEST(WorkSchedule, ClampedBreaks)
{
    const WorkSchedule::Day day { true, 540, 1080, { { 500, 600 }, { 1000, 1200 }, { 300, 540 }, { 700, 760 } } };
    EXPECT_EQ(
        day.clampedBreaks(), (WorkSchedule::Day { true, 540, 1080, { { 540, 600 }, { 1000, 1080 }, { 700, 760 } } }));
}

TEST_F(WorkScheduleTest, RelativeDayAndClockText)
{
    using Kind = WorkSchedule::RelativeDay::Kind;
    const Date now = at(2024, 6, 3, 23, 50); // Monday
    EXPECT_EQ(WorkSchedule::relativeDay(at(2024, 6, 3, 0, 0), now, calendar).kind, Kind::today);
    EXPECT_EQ(WorkSchedule::relativeDay(at(2024, 6, 4, 0, 20), now, calendar).kind, Kind::tomorrow);
    EXPECT_EQ(WorkSchedule::relativeDay(at(2024, 6, 5, 9, 0), now, calendar),
        (WorkSchedule::RelativeDay { Kind::weekday, wednesday }));
    EXPECT_EQ(WorkSchedule::relativeDay(at(2024, 6, 2, 9, 0), now, calendar).kind, Kind::weekday);
    EXPECT_EQ(WorkSchedule::clockText(at(2024, 6, 4, 0, 20, 59), calendar, "en_GB"), "00:20");
    EXPECT_EQ(WorkSchedule::clockText(at(2024, 6, 4, 18, 5), calendar, "en_GB"), "18:05");
    EXPECT_EQ(WorkSchedule::clockText(at(2024, 6, 4, 18, 5), calendar, "en_US"), "6:05\u202FPM");
    EXPECT_EQ(WorkSchedule::clockText(at(2024, 6, 4, 0, 20), calendar, "ko_KR"), "오전 12:20");
    EXPECT_EQ(WorkSchedule::weekdayName(monday, Resolved::english), "Monday");
    EXPECT_EQ(WorkSchedule::weekdayName(monday, Resolved::korean), "월요일");
}

std::string weekJson(const std::string& dayJson, int count)
{
    std::string days;
    for (int index = 0; index < count; ++index)
        days += (index ? "," : "") + dayJson;
    return R"({"days":[)" + days + "]}";
}

TEST(WorkScheduleJson, RoundTrips)
{
    WorkSchedule schedule = WorkSchedule::standard();
    schedule[monday].breaks = { { 720, 780 }, { 900, 915 } };
    schedule[saturday] = { false, -5, 2000, { { 3, 1 } } };
    EXPECT_EQ(WorkSchedule::fromJsonData(schedule.jsonData()), schedule);
    const std::string off = R"({"breaks":[],"end":1080,"isWorkday":false,"start":540})";
    const std::string on = R"({"breaks":[],"end":1080,"isWorkday":true,"start":540})";
    EXPECT_EQ(textOf(WorkSchedule::standard().jsonData()),
        R"({"days":[)" + off + "," + on + "," + on + "," + on + "," + on + "," + on + "," + off + "]}");
}

TEST(WorkScheduleJson, ReadsWhatOthersWrite)
{
    // Any key order, unknown keys ignored, whole numbers written as doubles taken.
    const std::string day
        = R"({"start":540.0,"breaks":[{"end":780,"start":720,"note":"x"}],"isWorkday":true,"end":1080,"extra":[1]})";
    const WorkSchedule decoded = WorkSchedule::fromJsonData(bytesOf(R"({"version":2,)" + weekJson(day, 7).substr(1)));
    for (int weekday = sunday; weekday <= saturday; ++weekday)
        EXPECT_EQ(decoded[weekday], (WorkSchedule::Day { true, 540, 1080, { { 720, 780 } } }));
}

TEST(WorkScheduleJson, RefusesBadData)
{
    const std::string day = R"({"isWorkday":true,"start":540,"end":1080,"breaks":[]})";
    try {
        WorkSchedule::fromJsonData(bytesOf(weekJson(day, 6)));
        FAIL() << "six days decoded";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.code(), DecodingError::Code::dataCorrupted);
        EXPECT_EQ(error.codingPath(), "days");
        EXPECT_STREQ(error.what(), "요일이 일곱 개가 아니다.");
    }
    EXPECT_THROW(WorkSchedule::fromJsonData(bytesOf(weekJson(day, 8))), DecodingError);
    const std::vector<std::string> bad {
        "",
        "null",
        "[]",
        "{}",
        R"({"days":{}})",
        weekJson(R"({"isWorkday":1,"start":540,"end":1080,"breaks":[]})", 7),
        weekJson(R"({"isWorkday":true,"start":"9","end":1080,"breaks":[]})", 7),
        weekJson(R"({"isWorkday":true,"start":540.5,"end":1080,"breaks":[]})", 7),
        weekJson(R"({"isWorkday":true,"start":540,"end":1080})", 7),
        weekJson(R"({"isWorkday":true,"start":540,"end":1080,"breaks":[{"start":1}]})", 7),
        weekJson(R"({"isWorkday":true,"start":540,"end":1080,"breaks":[5]})", 7),
        weekJson(R"({"isWorkday":true,"start":540,"end":1e300,"breaks":[]})", 7),
        weekJson(R"({"isWorkday":true,"start":540,"end":4294967296,"breaks":[]})", 7),
        weekJson(R"({"isWorkday":true,"start":null,"end":1080,"breaks":[]})", 7),
        R"({"days":[)",
    };
    for (const std::string& text : bad)
        EXPECT_THROW(WorkSchedule::fromJsonData(bytesOf(text)), JsonError) << text;
}

} // namespace
} // namespace quorvel
