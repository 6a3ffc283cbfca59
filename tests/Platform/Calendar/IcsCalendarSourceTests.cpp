#include "Platform/Calendar/IcsCalendarSource.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/WallClock.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = test::sourcePath("tests/Platform/calendars");

using Row = std::tuple<std::string, std::string, double, double>; // uid, title, start, end

std::string uidOf(const std::string& id)
{
    return id.substr(0, id.rfind('@'));
}

class IcsCalendarSourceTest : public testing::Test {
protected:
    IcsCalendarSource source(std::vector<fs::path> paths) const
    {
        const AppCalendar calendar = wall.calendar();
        return IcsCalendarSource(std::move(paths), { "mailto:me@example.com" }, [calendar] { return calendar; });
    }

    const test::WallClock wall { "Europe/Berlin" };
};

// Each day's occurrences are what an independent implementation of the same rules lists.
TEST_F(IcsCalendarSourceTest, ExpandsLikeTheReferenceImplementation)
{
    const std::vector<fs::path> files { fixtures / "work.ics", fixtures / "home" / "holidays.ics" };
    test::Subprocess reference({ { "/usr/bin/python3", (fixtures.parent_path() / "calendar-days.py").string(),
                                     "Europe/Berlin", "2026-02-26", "12", files[0].string(), files[1].string() },
        {}, false, true });
    std::map<std::string, std::vector<Row>> expected;
    std::istringstream lines(reference.readToEnd());
    for (std::string line; std::getline(lines, line);) {
        const Json row = parseJson(line);
        expected[row["day"].get<std::string>()].emplace_back(row["uid"].get<std::string>(),
            row["title"].get<std::string>(), row["start"].get<double>(), row["end"].get<double>());
    }
    ASSERT_EQ(reference.wait(), 0);
    ASSERT_FALSE(expected.empty());

    IcsCalendarSource calendars = source({ fixtures / "work.ics", fixtures / "home" });
    for (int offset = 0; offset < 12; ++offset) {
        const Date dayStart = wall.calendar().adding(AppCalendar::Component::day, offset, wall(2026, 2, 26));
        const Date dayEnd = wall.calendar().adding(AppCalendar::Component::day, 1, dayStart);
        std::vector<Row> actual;
        for (const auto& occurrence : calendars.occurrences(dayStart, dayEnd)) {
            const auto& event = occurrence.event;
            actual.emplace_back(uidOf(event.id), event.title, event.start.secondsSince1970(), event.end.secondsSince1970());
        }
        const auto components = wall.calendar().components(dayStart);
        char day[16];
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", components.year, components.month, components.day);
        std::vector<Row> wanted = expected[day];
        std::sort(actual.begin(), actual.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(actual, wanted) << day;
    }
}

TEST_F(IcsCalendarSourceTest, MarksCancelledAndDeclinedAndTakesTheCalendarsColour)
{
    IcsCalendarSource calendars = source({ fixtures / "work.ics", fixtures / "home" });
    std::map<std::string, CalendarOccurrence> byUID;
    for (auto& occurrence : calendars.occurrences(wall(2026, 3, 3), wall(2026, 3, 4)))
        byUID[uidOf(occurrence.event.id)] = occurrence;
    EXPECT_TRUE(byUID.at("cancelled-1").isCancelled);
    EXPECT_TRUE(byUID.at("declined-1").isDeclined); // the address in another letter case
    EXPECT_FALSE(byUID.at("tentative-1").isDeclined); // someone else declined
    EXPECT_EQ(byUID.at("standup-1").event.color, (CalendarColor { 0x33, 0x66, 0xcc }));
    EXPECT_EQ(byUID.at("holiday-1").event.color, CalendarColor {});
    EXPECT_TRUE(byUID.at("holiday-1").event.isAllDay);
    EXPECT_EQ(byUID.at("standup-1").event.id, "standup-1@794219400.0");
}

TEST_F(IcsCalendarSourceTest, SkipsOversizedAndBrokenFilesAndBoundsAQuery)
{
    test::TemporaryDirectory folder;
    std::ofstream(folder.path() / "broken.ics") << "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:garbage\n";
    {
        std::ofstream big(folder.path() / "big.ics");
        big << "BEGIN:VCALENDAR\n";
        big << std::string(IcsCalendarSource::maximumFileSize, ' ');
    }
    std::ofstream(folder.path() / "every-minute.ics") << "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:m\n"
                                                         "DTSTART:20260303T000000Z\nDTEND:20260303T000100Z\n"
                                                         "RRULE:FREQ=MINUTELY\nEND:VEVENT\nEND:VCALENDAR\n";
    IcsCalendarSource calendars = source({ folder.path() });
    const auto occurrences = calendars.occurrences(wall(2026, 3, 3), wall(2026, 3, 5));
    EXPECT_EQ(occurrences.size(), IcsCalendarSource::maximumOccurrences);
}

TEST_F(IcsCalendarSourceTest, ReportsEachChangeOfACalendarFile)
{
    test::TemporaryDirectory folder;
    fs::copy_file(fixtures / "work.ics", folder.path() / "work.ics");
    IcsCalendarSource calendars = source({ folder.path() / "work.ics" });
    EXPECT_EQ(calendars.occurrences(wall(2026, 3, 3), wall(2026, 3, 4)).size(), 5u);

    std::atomic<int> changes = 0;
    calendars.setChangeHandler([&] { ++changes; });
    std::ofstream(folder.path() / "notes.txt") << "not a calendar";
    {
        std::ofstream edit(folder.path() / "work.ics", std::ios::trunc);
        edit << "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:only\nDTSTART:20260303T100000Z\n"
                "DTEND:20260303T110000Z\nSUMMARY:Only\nEND:VEVENT\nEND:VCALENDAR\n";
    }
    ASSERT_TRUE(test::waitUntil([&] { return changes.load() > 0; }));
    const auto after = calendars.occurrences(wall(2026, 3, 3), wall(2026, 3, 4));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].event.title, "Only");
}

} // namespace
} // namespace quorvel
