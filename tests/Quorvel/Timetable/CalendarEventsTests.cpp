#include "Quorvel/Timetable/CalendarEvents.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Platform/Calendar/CalendarSource.hpp"
#include "Platform/Calendar/IcsCalendarSource.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/WallClock.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = test::sourcePath("tests/Platform/calendars");

class CalendarEventsTest : public testing::Test {
protected:
    std::shared_ptr<CalendarEvents> events(std::optional<CalendarConsent> answer = std::nullopt)
    {
        const AppCalendar calendar = wall.calendar();
        return CalendarEvents::make({ defaults,
            [this, calendar](const CalendarConsent& consent) -> std::unique_ptr<CalendarSource> {
                ++opened;
                std::vector<fs::path> paths(consent.paths.begin(), consent.paths.end());
                return std::make_unique<IcsCalendarSource>(paths, consent.addresses, [calendar] { return calendar; });
            },
            [this, answer](CalendarEvents::Window from) {
                askedFrom.push_back(from);
                if (whileAsking)
                    whileAsking();
                return answer;
            },
            [this] { ++broughtForward; }, [calendar] { return calendar; }, context.get_executor() });
    }
    CalendarConsent granted(std::vector<std::string> paths) const
    {
        return { CalendarConsent::Status::granted, std::move(paths), { "me@example.com" } };
    }
    std::vector<std::string> titles(const std::vector<CalendarEvent>& list) const
    {
        std::vector<std::string> result;
        for (const auto& event : list)
            result.push_back(event.title);
        return result;
    }

    const test::WallClock wall { "Europe/Berlin" };
    test::TemporaryDirectory folder;
    std::shared_ptr<UserDefaults> defaults = std::make_shared<UserDefaults>(SettingsFolder::open(folder.path() / "config"), "co.brenlow.quorvel");
    boost::asio::io_context context;
    int opened = 0;
    std::vector<CalendarEvents::Window> askedFrom; // the window of each question asked
    std::function<void()> whileAsking; // what the user does while the question is open
    int broughtForward = 0;
};

TEST_F(CalendarEventsTest, ReadsNothingUntilTheUserAgrees)
{
    auto calendars = events(std::nullopt);
    EXPECT_EQ(calendars->status(), CalendarEvents::Status::notDetermined);
    EXPECT_EQ(calendars->events(wall(2026, 3, 3, 12)), DayEvents {});
    EXPECT_EQ(opened, 0);

    calendars->requestAccess(7); // the question closed without an answer
    EXPECT_EQ(askedFrom, std::vector<CalendarEvents::Window> { 7 });
    EXPECT_EQ(calendars->version(), 0);

    CalendarConsent { CalendarConsent::Status::denied, {}, {} }.write(*defaults);
    calendars->refreshStatus();
    EXPECT_EQ(calendars->status(), CalendarEvents::Status::denied);
    EXPECT_EQ(calendars->version(), 1);
    calendars->requestAccess(7); // answered once: never asked again
    calendars->refreshStatus();
    EXPECT_EQ(askedFrom.size(), 1U);
    EXPECT_EQ(calendars->version(), 1);
    EXPECT_EQ(opened, 0);
}

// A request that comes while the question is open, from its own window or another, brings that
// question to the front and asks nothing more; once it is answered, asking again asks anew.
TEST_F(CalendarEventsTest, ARequestWhileTheQuestionIsOpenBringsItForward)
{
    auto calendars = events(CalendarConsent { CalendarConsent::Status::denied, {}, {} });
    whileAsking = [&] {
        calendars->requestAccess(7);
        calendars->askAgain(9);
    };
    calendars->requestAccess(7);
    EXPECT_EQ(askedFrom, std::vector<CalendarEvents::Window> { 7 });
    EXPECT_EQ(broughtForward, 2);
    EXPECT_EQ(calendars->status(), CalendarEvents::Status::denied);

    whileAsking = {};
    calendars->askAgain(9);
    EXPECT_EQ(askedFrom, (std::vector<CalendarEvents::Window> { 7, 9 }));
    EXPECT_EQ(broughtForward, 2);
}

TEST_F(CalendarEventsTest, ShowsTheDayWithoutCancelledOrDeclinedEvents)
{
    auto calendars = events(granted({ (fixtures / "work.ics").string(), (fixtures / "home").string() }));
    calendars->requestAccess(7);
    ASSERT_EQ(calendars->status(), CalendarEvents::Status::granted);
    EXPECT_EQ(calendars->version(), 1);

    const DayEvents day = calendars->events(wall(2026, 3, 3, 12));
    EXPECT_EQ(titles(day.timed), (std::vector<std::string> { "Stand-up", "Maybe", "Late call" }));
    EXPECT_EQ(titles(day.allDay), (std::vector<std::string> { "Gym", "a birthday", "b holiday" }));
    // The late call runs past midnight and is on the next day too, with its own times.
    const DayEvents next = calendars->events(wall(2026, 3, 4, 12));
    ASSERT_EQ(titles(next.timed), (std::vector<std::string> { "Late call" }));
    EXPECT_EQ(next.timed[0].start, day.timed[2].start);
}

TEST_F(CalendarEventsTest, AnEditOfACalendarFileCountsOnce)
{
    fs::copy_file(fixtures / "work.ics", folder.path() / "work.ics");
    granted({ (folder.path() / "work.ics").string() }).write(*defaults);
    auto calendars = events();
    const int before = calendars->version();
    {
        std::ofstream edit(folder.path() / "work.ics", std::ios::trunc);
        edit << "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:only\nDTSTART:20260303T100000Z\n"
                "DTEND:20260303T110000Z\nSUMMARY:Only\nEND:VEVENT\nEND:VCALENDAR\n";
    }
    // The watcher's thread posts to the main loop.
    const auto runFor = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            context.poll();
            context.restart();
        }
    };
    for (int round = 0; round < 100 && calendars->version() == before; ++round)
        runFor(1);
    runFor(6);
    EXPECT_EQ(calendars->version(), before + 1);
    EXPECT_EQ(titles(calendars->events(wall(2026, 3, 3, 12)).timed), (std::vector<std::string> { "Only" }));
}

} // namespace
} // namespace quorvel
