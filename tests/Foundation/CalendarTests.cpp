#include "Foundation/AppCalendar.hpp"
#include "Foundation/DateTextFormat.hpp"
#include "Foundation/IcuError.hpp"
#include "Foundation/NumberTextFormat.hpp"
#include "tests/support/ScopedTimeZone.hpp"

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

namespace quorvel {
namespace {

using Component = AppCalendar::Component;
using Matching = AppCalendar::MatchingPolicy;
using Repeated = AppCalendar::RepeatedTimePolicy;
using test::ScopedTimeZone;

constexpr double hour = 3600;

// An instant given in UTC, worked out without ICU.
Date utc(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    return Date(static_cast<double>(::timegm(&fields)));
}

// ICU's own next clock change of a zone, read straight from its time-zone rules.
Date icuTransitionAfter(const char* zoneIdentifier, Date after)
{
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(zoneIdentifier));
    const auto& rules = dynamic_cast<const icu::BasicTimeZone&>(*zone);
    icu::TimeZoneTransition transition;
    EXPECT_TRUE(rules.getNextTransition(after.secondsSince1970() * 1000, false, transition));
    return Date(transition.getTime() / 1000);
}

struct WallTimeCase {
    const char* zone;
    DateComponents wall;
    Matching matching;
    Repeated repeated;
    Date transition; // the clock change of that day, in UTC
    double fromTransition; // where the wall time lands, in seconds from the change
};

constexpr const char* matchingNames[]
    = { " nextTime", " nextTimePreservingSmallerComponents", " previousTimePreservingSmallerComponents", " strict" };

void PrintTo(const WallTimeCase& wallCase, std::ostream* out)
{
    *out << wallCase.zone << " " << wallCase.wall.year << "-" << wallCase.wall.month << "-" << wallCase.wall.day << " "
         << wallCase.wall.hour << ":" << wallCase.wall.minute << matchingNames[static_cast<int>(wallCase.matching)]
         << (wallCase.repeated == Repeated::first ? " first" : " last");
}

class DaylightSavingWallTimes : public testing::TestWithParam<WallTimeCase> { };

TEST_P(DaylightSavingWallTimes, ResolveAroundIcusOwnTransition)
{
    const WallTimeCase& wallCase = GetParam();
    const ScopedTimeZone zone(wallCase.zone);
    const AppCalendar calendar = AppCalendar::current("en_US");
    ASSERT_EQ(calendar.timeZoneIdentifier(), wallCase.zone);

    const Date transition = icuTransitionAfter(wallCase.zone, wallCase.transition.adding(-2 * hour));
    EXPECT_EQ(transition, wallCase.transition);
    EXPECT_EQ(calendar.nextDaylightSavingTimeTransition(transition.adding(-30 * 24 * hour)), transition);

    const Date expected = transition.adding(wallCase.fromTransition);
    const Date noon = *calendar.date({ wallCase.wall.year, wallCase.wall.month, wallCase.wall.day, 12 });
    EXPECT_EQ(calendar.dateBySettingTime(
                  wallCase.wall.hour, wallCase.wall.minute, 0, noon, wallCase.matching, wallCase.repeated),
        expected);
    EXPECT_EQ(calendar.date(wallCase.wall, wallCase.matching, wallCase.repeated), expected);
}

// Berlin: 02:00 CET jumps to 03:00 CEST on 31 March 2024 and 03:00 CEST falls back to 02:00 CET
// on 27 October, both at 01:00 UTC. New York: 02:00 EST to 03:00 EDT on 10 March (07:00 UTC),
// 02:00 EDT back to 01:00 EST on 3 November (06:00 UTC).
INSTANTIATE_TEST_SUITE_P(BerlinAndNewYork, DaylightSavingWallTimes,
    testing::Values(WallTimeCase { "Europe/Berlin", { 2024, 3, 31, 2, 30 }, Matching::nextTime, Repeated::first,
                        utc(2024, 3, 31, 1), 0 },
        WallTimeCase { "Europe/Berlin", { 2024, 3, 31, 2, 30 }, Matching::nextTimePreservingSmallerComponents,
            Repeated::first, utc(2024, 3, 31, 1), 0.5 * hour },
        WallTimeCase { "Europe/Berlin", { 2024, 3, 31, 2, 30 }, Matching::previousTimePreservingSmallerComponents,
            Repeated::first, utc(2024, 3, 31, 1), -0.5 * hour },
        WallTimeCase { "Europe/Berlin", { 2024, 10, 27, 2, 30 }, Matching::nextTime, Repeated::first,
            utc(2024, 10, 27, 1), -0.5 * hour },
        WallTimeCase { "Europe/Berlin", { 2024, 10, 27, 2, 30 }, Matching::nextTime, Repeated::last,
            utc(2024, 10, 27, 1), 0.5 * hour },
        WallTimeCase {
            "America/New_York", { 2024, 3, 10, 2, 30 }, Matching::nextTime, Repeated::first, utc(2024, 3, 10, 7), 0 },
        WallTimeCase { "America/New_York", { 2024, 3, 10, 2, 30 }, Matching::nextTimePreservingSmallerComponents,
            Repeated::last, utc(2024, 3, 10, 7), 0.5 * hour },
        WallTimeCase { "America/New_York", { 2024, 11, 3, 1, 30 }, Matching::nextTime, Repeated::first,
            utc(2024, 11, 3, 6), -0.5 * hour },
        WallTimeCase { "America/New_York", { 2024, 11, 3, 1, 30 }, Matching::strict, Repeated::last,
            utc(2024, 11, 3, 6), 0.5 * hour }));

TEST(AppCalendar, StrictMatchingRefusesSkippedWallTimesAndBadFields)
{
    const AppCalendar calendar("en_US", "Europe/Berlin");
    const Date noon = utc(2024, 3, 31, 10);
    EXPECT_FALSE(calendar.dateBySettingTime(2, 30, 0, noon, Matching::strict));
    EXPECT_EQ(calendar.dateBySettingTime(3, 0, 0, noon, Matching::strict), utc(2024, 3, 31, 1));
    EXPECT_FALSE(calendar.date({ 2024, 3, 32 }, Matching::strict));
    for (const auto& [hours, minutes, seconds] :
        { std::tuple { 24, 0, 0 }, { -1, 0, 0 }, { 12, 60, 0 }, { 12, 0, 60 } })
        EXPECT_FALSE(calendar.dateBySettingTime(hours, minutes, seconds, noon))
            << hours << ":" << minutes << ":" << seconds;
}

struct DayCase {
    const char* zone;
    Date start; // midnight local time, in UTC
    double hours;
};

void PrintTo(const DayCase& day, std::ostream* out)
{
    *out << day.zone << " " << shortestDecimalText(day.start.secondsSince1970()) << " " << day.hours << "h";
}

class CalendarDays : public testing::TestWithParam<DayCase> { };

TEST_P(CalendarDays, StartAndLengthFollowTheClockChanges)
{
    const DayCase& day = GetParam();
    const ScopedTimeZone zone(day.zone);
    const AppCalendar calendar = AppCalendar::current("ko_KR");
    const Date end = day.start.adding(day.hours * hour);

    for (const Date inside : { day.start, day.start.adding(12 * hour), end.adding(-0.5) })
        EXPECT_EQ(calendar.startOfDay(inside), day.start);
    EXPECT_EQ(calendar.startOfDay(end), end);
    EXPECT_EQ(calendar.interval(Component::day, day.start.adding(hour)), (CalendarInterval { day.start, end }));
    EXPECT_TRUE(calendar.isDateInSameDay(day.start, end.adding(-1)));
    EXPECT_FALSE(calendar.isDateInSameDay(day.start, end));
    EXPECT_FALSE(calendar.isDateInSameDay(day.start.adding(-1), day.start));
}

INSTANTIATE_TEST_SUITE_P(GapsAndRepeats, CalendarDays,
    testing::Values(DayCase { "Europe/Berlin", utc(2024, 3, 30, 23), 23 },
        DayCase { "Europe/Berlin", utc(2024, 10, 26, 22), 25 }, DayCase { "Europe/Berlin", utc(2024, 6, 14, 22), 24 },
        DayCase { "America/New_York", utc(2024, 3, 10, 5), 23 },
        DayCase { "America/New_York", utc(2024, 11, 3, 4), 25 },
        // Chile moves its clocks at midnight: 8 September 2024 begins at 01:00.
        DayCase { "America/Santiago", utc(2024, 9, 8, 4), 23 }));

TEST(AppCalendar, CurrentFollowsTheSystemTimeZone)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    const AppCalendar first = AppCalendar::current("en_US");
    EXPECT_EQ(first.timeZoneIdentifier(), "Europe/Berlin");
    EXPECT_EQ(AppCalendar::currentTimeZoneIdentifier(), "Europe/Berlin");
    {
        const ScopedTimeZone newYork(":America/New_York");
        const AppCalendar second = AppCalendar::current("ko_KR");
        EXPECT_EQ(second.timeZoneIdentifier(), "America/New_York");
        EXPECT_EQ(second.localeIdentifier(), "ko_KR");
        EXPECT_EQ(second.startOfDay(utc(2024, 7, 1, 12)), utc(2024, 7, 1, 4));
        // A calendar keeps the zone it was made with.
        EXPECT_EQ(first.startOfDay(utc(2024, 7, 1, 12)), utc(2024, 6, 30, 22));
        EXPECT_FALSE(first == second);
    }
    EXPECT_EQ(AppCalendar::current("en_US"), first);
    EXPECT_EQ(AppCalendar("en_US", "Europe/Berlin"), first);
}

TEST(AppCalendar, RefusesUnknownZonesAndDatesThatAreNotFinite)
{
    try {
        AppCalendar("en_US", "Mars/Olympus_Mons");
        FAIL() << "an unknown zone was accepted";
    } catch (const CalendarError& error) {
        EXPECT_EQ(error.code(), CalendarError::Code::unknownTimeZone);
    }
    const AppCalendar calendar("en_US", "UTC");
    for (const double seconds : { std::nan(""), std::numeric_limits<double>::infinity() }) {
        try {
            calendar.startOfDay(Date(seconds));
            FAIL() << "a date that is not finite was accepted";
        } catch (const CalendarError& error) {
            EXPECT_EQ(error.code(), CalendarError::Code::invalidDate);
        }
    }
    EXPECT_THROW(calendar.interval(Component::hour, Date()), CalendarError);
    EXPECT_THROW(calendar.difference(Component::weekday, Date(), Date()), CalendarError);
    EXPECT_FALSE(calendar.nextDaylightSavingTimeTransition(utc(2024, 1, 1)));
}

TEST(AppCalendar, AddsCalendarUnitsByWallTimeAndClockUnitsByDuration)
{
    const AppCalendar calendar("en_US", "Europe/Berlin");
    const Date saturdayNoon = utc(2024, 3, 30, 11).adding(0.25); // 12:00:00.25 CET
    EXPECT_EQ(calendar.adding(Component::day, 1, saturdayNoon), utc(2024, 3, 31, 10).adding(0.25)); // 12:00 CEST
    EXPECT_EQ(calendar.adding(Component::hour, 24, saturdayNoon), utc(2024, 3, 31, 11).adding(0.25)); // 13:00 CEST
    EXPECT_EQ(calendar.adding(Component::minute, -90, saturdayNoon), utc(2024, 3, 30, 9, 30).adding(0.25));
    EXPECT_EQ(calendar.adding(Component::weekOfYear, 1, saturdayNoon), utc(2024, 4, 6, 10).adding(0.25));
    EXPECT_EQ(calendar.adding(Component::day, -1, utc(2024, 3, 31, 10)), utc(2024, 3, 30, 11));
    EXPECT_EQ(calendar.adding(Component::month, 1, utc(2024, 1, 31, 11)), utc(2024, 2, 29, 11)); // the month's last day
    EXPECT_EQ(calendar.adding(Component::year, 1, utc(2024, 2, 29, 11)), utc(2025, 2, 28, 11));
    // A wall time the clocks skip moves forward by the gap; of a repeated one the nearer instance.
    EXPECT_EQ(calendar.adding(Component::day, 1, utc(2024, 3, 30, 1, 30)), utc(2024, 3, 31, 1, 30)); // 03:30 CEST
    EXPECT_EQ(calendar.adding(Component::day, 1, utc(2024, 10, 26, 0, 30)), utc(2024, 10, 27, 0, 30)); // 02:30 CEST
    EXPECT_EQ(calendar.adding(Component::day, -1, utc(2024, 10, 28, 1, 30)), utc(2024, 10, 27, 1, 30)); // 02:30 CET
}

TEST(AppCalendar, ComponentsWeekdaysAndDifferences)
{
    const AppCalendar calendar("ko_KR", "Europe/Berlin");
    // Both instants of the repeated 02:30 read as 02:30.
    EXPECT_EQ(calendar.components(utc(2024, 10, 27, 0, 30, 15)), (DateComponents { 2024, 10, 27, 2, 30, 15 }));
    EXPECT_EQ(calendar.components(utc(2024, 10, 27, 1, 30, 15)), (DateComponents { 2024, 10, 27, 2, 30, 15 }));
    EXPECT_EQ(calendar.components(utc(2023, 12, 31, 23, 0, 0)), (DateComponents { 2024, 1, 1, 0, 0, 0 }));

    const Date sunday = utc(2024, 3, 31, 10);
    EXPECT_EQ(calendar.component(Component::weekday, sunday), 1);
    EXPECT_EQ(calendar.component(Component::weekday, utc(2024, 4, 6, 10)), 7);
    EXPECT_EQ(calendar.component(Component::month, sunday), 3);
    EXPECT_EQ(calendar.component(Component::day, sunday), 31);
    EXPECT_EQ(calendar.component(Component::hour, sunday), 12);
    // Weeks start on Sunday: 2024's first week runs from Sunday 31 December 2023.
    EXPECT_EQ(calendar.component(Component::weekOfYear, utc(2023, 12, 31, 12)), 1);
    EXPECT_EQ(calendar.component(Component::weekOfYear, utc(2024, 1, 6, 12)), 1);
    EXPECT_EQ(calendar.component(Component::weekOfYear, utc(2024, 1, 7, 12)), 2);

    const Date saturdayNoon = utc(2024, 3, 30, 11);
    const Date mondayNoon = utc(2024, 4, 1, 10);
    EXPECT_EQ(calendar.difference(Component::day, saturdayNoon, mondayNoon), 2);
    EXPECT_EQ(calendar.difference(Component::day, saturdayNoon, mondayNoon.adding(-1)), 1);
    EXPECT_EQ(calendar.difference(Component::day, mondayNoon, saturdayNoon), -2);
    EXPECT_EQ(calendar.difference(Component::hour, saturdayNoon, mondayNoon), 47);
    EXPECT_EQ(calendar.difference(Component::month, utc(2024, 1, 31), utc(2024, 3, 30)), 1);

    EXPECT_EQ(calendar.date({ 2024, 13, 1 }), utc(2024, 12, 31, 23)); // 1 January 2025
    EXPECT_EQ(calendar.date({ 2024, 3, 0 }), utc(2024, 2, 28, 23)); // 29 February
}

TEST(AppCalendar, WeeksStartOnSundayAndMonthsAndYearsSpanTheirDays)
{
    const AppCalendar calendar("en_US", "Europe/Berlin");
    const CalendarInterval week { utc(2024, 3, 30, 23), utc(2024, 4, 6, 22) };
    for (const Date day : { utc(2024, 3, 30, 23), utc(2024, 4, 3, 12), utc(2024, 4, 6, 21, 59, 59) })
        EXPECT_EQ(calendar.interval(Component::weekOfYear, day), week);
    EXPECT_EQ(week.duration(), (7 * 24 - 1) * hour);
    // A week that spans the turn of the year.
    EXPECT_EQ(calendar.interval(Component::weekOfYear, utc(2025, 1, 1, 12)),
        (CalendarInterval { utc(2024, 12, 28, 23), utc(2025, 1, 4, 23) }));
    EXPECT_EQ(calendar.interval(Component::month, utc(2024, 3, 15)),
        (CalendarInterval { utc(2024, 2, 29, 23), utc(2024, 3, 31, 22) }));
    EXPECT_EQ(calendar.interval(Component::year, utc(2024, 7, 1)),
        (CalendarInterval { utc(2023, 12, 31, 23), utc(2024, 12, 31, 23) }));
}

TEST(AppCalendar, NextTransitionsAndOffsets)
{
    const AppCalendar calendar("en_US", "America/New_York");
    const Date spring = *calendar.nextDaylightSavingTimeTransition(utc(2024, 1, 1));
    EXPECT_EQ(spring, utc(2024, 3, 10, 7));
    EXPECT_EQ(spring, icuTransitionAfter("America/New_York", utc(2024, 1, 1)));
    EXPECT_EQ(calendar.nextDaylightSavingTimeTransition(spring), utc(2024, 11, 3, 6));
    EXPECT_EQ(calendar.nextDaylightSavingTimeTransition(spring.adding(-0.5)), spring);
    EXPECT_EQ(calendar.secondsFromGMT(spring.adding(-1)), -5 * 3600);
    EXPECT_EQ(calendar.secondsFromGMT(spring), -4 * 3600);
    EXPECT_FALSE(calendar.isDaylightSavingTime(spring.adding(-1)));
    EXPECT_TRUE(calendar.isDaylightSavingTime(spring));
    EXPECT_FALSE(AppCalendar("en_US", "Asia/Seoul").nextDaylightSavingTimeTransition(utc(2024, 1, 1)));
}

TEST(AppCalendar, CopiesAndThreadsShareOneCalendarSafely)
{
    const AppCalendar calendar("ko_KR", "Europe/Berlin");
    const DateTextFormat hours("ha", calendar);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int& threadFailures : failures) {
        threads.emplace_back([&calendar, &hours, &threadFailures, copy = calendar] {
            for (int step = 0; step < 500; ++step) {
                const Date date = utc(2024, 3, 30, 23).adding(step * 97.0);
                threadFailures += calendar.startOfDay(date) != utc(2024, 3, 30, 23);
                threadFailures += copy.component(Component::weekday, date) != 1;
                threadFailures += hours.text(date).empty();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

struct DateTextCase {
    const char* locale;
    const char* skeleton;
    Date date;
    const char* text;
};

void PrintTo(const DateTextCase& textCase, std::ostream* out)
{
    *out << textCase.locale << " " << textCase.skeleton << " " << textCase.text;
}

class LocalizedDateTexts : public testing::TestWithParam<DateTextCase> { };

TEST_P(LocalizedDateTexts, FollowTheLocaleAndTheCalendarsZone)
{
    const DateTextCase& textCase = GetParam();
    // The process's zone differs from the calendar's: texts must use the calendar's.
    const ScopedTimeZone elsewhere("Asia/Seoul");
    const AppCalendar calendar(textCase.locale, "Europe/Berlin");
    EXPECT_EQ(DateTextFormat(textCase.skeleton, calendar).text(textCase.date), textCase.text);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, LocalizedDateTexts,
    testing::Values(DateTextCase { "en_US", "ha", utc(2024, 3, 31, 8), "10\u202FAM" },
        DateTextCase { "ko_KR", "ha", utc(2024, 3, 31, 8), "오전 10시" },
        DateTextCase { "ko_KR", "ha", utc(2024, 3, 31, 13), "오후 3시" },
        DateTextCase { "en_US", "ha", utc(2024, 10, 27, 0, 30), "2\u202FAM" },
        DateTextCase { "en_US", "EEEE", utc(2024, 3, 31, 8), "Sunday" },
        DateTextCase { "ko_KR", "EEEE", utc(2024, 3, 31, 8), "일요일" },
        DateTextCase { "en_US", "MMMd", utc(2024, 3, 31, 8), "Mar 31" },
        DateTextCase { "ko_KR", "MMMd", utc(2024, 3, 31, 8), "3월 31일" },
        DateTextCase { "en_US", "yMMMMd", utc(2024, 3, 30, 23, 30), "March 31, 2024" }));

TEST(DateTextFormat, PatternsAndShortTimesByLocale)
{
    // Whether the day period comes before the hour decides where hour labels put it.
    EXPECT_EQ(DateTextFormat::localizedPattern("ha", "en_US"), "h\u202Fa");
    EXPECT_EQ(DateTextFormat::localizedPattern("ha", "ko_KR"), "a h시");

    const AppCalendar calendar("en_US", "America/New_York");
    const Date morning = utc(2024, 7, 1, 13, 5); // 09:05 EDT
    EXPECT_EQ(DateTextFormat::shortTime(calendar, "en_US").text(morning), "9:05\u202FAM");
    EXPECT_EQ(DateTextFormat::shortTime(calendar, "ko_KR").text(morning), "오전 9:05");
    EXPECT_EQ(DateTextFormat::shortTime(calendar, "en_GB").text(morning), "09:05");
    // A regional locale with the app's language keeps the calendar's zone.
    const DateTextFormat regional("MMMd", calendar, "en_GB");
    EXPECT_EQ(regional.pattern(), "d MMM");
    EXPECT_EQ(regional.text(utc(2024, 7, 1, 2)), "30 Jun");
    EXPECT_THROW(regional.text(Date(std::nan(""))), CalendarError);
}

struct NumberTextCase {
    const char* locale;
    bool percent;
    int minimumFractionDigits;
    int maximumFractionDigits;
    double value;
    const char* text;
};

void PrintTo(const NumberTextCase& numberCase, std::ostream* out)
{
    *out << numberCase.locale << (numberCase.percent ? " percent " : " decimal ") << numberCase.text;
}

class LocalizedNumberTexts : public testing::TestWithParam<NumberTextCase> { };

TEST_P(LocalizedNumberTexts, FollowTheLocale)
{
    const NumberTextCase& numberCase = GetParam();
    const NumberTextFormat format = numberCase.percent
        ? NumberTextFormat::percent(
            numberCase.locale, numberCase.minimumFractionDigits, numberCase.maximumFractionDigits)
        : NumberTextFormat::decimal(
            numberCase.locale, numberCase.minimumFractionDigits, numberCase.maximumFractionDigits);
    EXPECT_EQ(format.text(numberCase.value), numberCase.text);
}

INSTANTIATE_TEST_SUITE_P(DecimalAndPercent, LocalizedNumberTexts,
    testing::Values(NumberTextCase { "en_US", false, 0, 1, 1234.56, "1,234.6" },
        NumberTextCase { "de_DE", false, 1, 1, 1234.5, "1.234,5" }, NumberTextCase { "ko_KR", false, 0, 0, 2.5, "2" },
        NumberTextCase { "ko_KR", false, 0, 0, 3.5, "4" }, NumberTextCase { "en_US", false, 2, 2, -0.5, "-0.50" },
        NumberTextCase { "en_US", true, 0, 0, 0.256, "26%" }, NumberTextCase { "en_US", true, 1, 1, 0.2561, "25.6%" },
        NumberTextCase { "ko_KR", true, 0, 0, 0.5, "50%" },
        NumberTextCase { "de_DE", true, 0, 0, 0.256, "26\u00A0%" }));

TEST(NumberTextFormat, RefusesImpossibleFractionDigits)
{
    EXPECT_THROW(NumberTextFormat::decimal("en_US", 3, 1), IcuError);
    EXPECT_THROW(NumberTextFormat::percent("en_US", -1, 0), IcuError);
}

} // namespace
} // namespace quorvel
