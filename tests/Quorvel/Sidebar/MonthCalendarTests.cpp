#include "Quorvel/Sidebar/MonthCalendar.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/VirtualClock.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Ink = MonthCalendar::Ink;
using Circle = MonthCalendar::Circle;
using Chevron = MonthCalendar::Chevron;

constexpr double calendarWidth = 240;

// A calendar in New York's English calendar (or another the test switches to) on a virtual
// clock, recording its usage events and the days it hands to its owner.
class MonthCalendarTest : public testing::Test {
protected:
    std::unique_ptr<MonthCalendar> make(Date selection)
    {
        return std::make_unique<MonthCalendar>(
            MonthCalendar::Environment { [this] { return calendar; }, [this] { return language; }, clock, center,
                context.get_executor(), [this](UsageEvent event) { events.push_back(event); },
                [this](UsageEvent::Control control) { events.push_back(UsageEvent::ButtonClicked { control }); } },
            selection, [this](Date day) { selected.push_back(day); });
    }
    void settle()
    {
        context.poll();
        context.restart();
    }
    Point centreOf(const MonthCalendar& month, Date day) const
    {
        const auto cells = month.cells();
        for (std::size_t index = 0; index < cells.size(); ++index) {
            if (cells[index].day == day) {
                const Rect frame = MonthCalendar::cellFrame(index, calendarWidth);
                return { frame.x + frame.width / 2, frame.y + frame.height / 2 };
            }
        }
        ADD_FAILURE() << "no cell for the day";
        return {};
    }
    MonthCalendar::Cell cell(const std::vector<MonthCalendar::Cell>& cells, Date day) const
    {
        const auto found = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell.day == day; });
        if (found != cells.end())
            return *found;
        ADD_FAILURE() << "no cell for the day";
        return {};
    }

    const test::WallClock wall { "America/New_York" };
    AppCalendar calendar = wall.calendar();
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(wall(2026, 3, 11, 13, 30));
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    boost::asio::io_context context;
    std::vector<UsageEvent> events;
    std::vector<Date> selected;
};

TEST_F(MonthCalendarTest, ShowsSixWeeksFromSunday)
{
    const struct {
        const char* name;
        Date month;
        Date first; // the grid's first day
        int inMonth; // days of the month in the grid
    } cases[] = {
        { "February 2026 begins on a Sunday and has 28 days", wall(2026, 2, 10), wall(2026, 2, 1), 28 },
        { "August 2026 begins on a Saturday", wall(2026, 8, 20), wall(2026, 7, 26), 31 },
        { "March 2026", wall(2026, 3, 11), wall(2026, 3, 1), 31 },
    };
    for (const auto& c : cases) {
        const auto month = make(c.month);
        const auto cells = month->cells();
        ASSERT_EQ(cells.size(), 42u) << c.name;
        EXPECT_EQ(cells.front().day, c.first) << c.name;
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const auto& cell) { return cell.isInMonth; }), c.inMonth)
            << c.name;
        for (std::size_t index = 0; index < cells.size(); index += 7)
            EXPECT_EQ(calendar.component(AppCalendar::Component::weekday, cells[index].day), 1) << c.name;
    }
    // February 2026: the last two rows are March's first fourteen days, faint.
    const auto february = make(wall(2026, 2, 10))->cells();
    EXPECT_EQ(february[28].day, wall(2026, 3, 1));
    EXPECT_EQ(february[41].number, 14);
    EXPECT_EQ(february[41].ink, Ink::tertiary);
    // August 2026: six days of July first.
    const auto august = make(wall(2026, 8, 20))->cells();
    EXPECT_EQ(august[5].number, 31);
    EXPECT_FALSE(august[5].isInMonth);
    EXPECT_EQ(august[6].day, wall(2026, 8, 1));
}

TEST_F(MonthCalendarTest, MarksTheSelectionAndToday)
{
    const struct {
        const char* name;
        Date selection;
        Date day;
        Ink ink;
        Circle circle;
    } cases[] = {
        { "selected today", wall(2026, 3, 11), wall(2026, 3, 11), Ink::white, Circle::red },
        { "another selected day", wall(2026, 3, 9), wall(2026, 3, 9), Ink::white, Circle::gray },
        { "today, not selected", wall(2026, 3, 9), wall(2026, 3, 11), Ink::red, Circle::none },
        { "a future day", wall(2026, 3, 9), wall(2026, 3, 20), Ink::primary, Circle::none },
        { "a day of the next month", wall(2026, 3, 9), wall(2026, 4, 2), Ink::tertiary, Circle::none },
    };
    for (const auto& c : cases) {
        const auto month = make(c.selection);
        const auto found = cell(month->cells(), c.day);
        EXPECT_EQ(found.ink, c.ink) << c.name;
        EXPECT_EQ(found.circle, c.circle) << c.name;
    }
}

TEST_F(MonthCalendarTest, ClicksRecordTheirUsageAndSelectOrStep)
{
    const auto month = make(wall(2026, 3, 11));
    // A faint day of the next month: selected, and the calendar turns to April.
    EXPECT_TRUE(month->click(centreOf(*month, wall(2026, 4, 2)), calendarWidth));
    EXPECT_EQ(selected, std::vector<Date> { wall(2026, 4, 2) });
    EXPECT_EQ(month->month(), wall(2026, 4, 1));
    EXPECT_EQ(month->selection(), wall(2026, 4, 2));
    EXPECT_EQ(cell(month->cells(), wall(2026, 4, 2)).circle, Circle::gray);
    // A faint day of the month before turns back to March; a past day counts negative.
    EXPECT_TRUE(month->click(centreOf(*month, wall(2026, 3, 29)), calendarWidth));
    EXPECT_EQ(month->month(), wall(2026, 3, 1));
    EXPECT_TRUE(month->click(centreOf(*month, wall(2026, 3, 1)), calendarWidth));
    EXPECT_EQ(month->month(), wall(2026, 3, 1));
    month->step(Chevron::next);
    EXPECT_EQ(month->month(), wall(2026, 4, 1));

    const Rect previous = MonthCalendar::chevronFrame(Chevron::previous, calendarWidth);
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(month->click({ previous.x + 1, previous.y + 1 }, calendarWidth));
    EXPECT_EQ(month->month(), wall(2025, 12, 1)); // January steps back to December of the year before
    EXPECT_FALSE(month->click({ 5, 5 }, calendarWidth));

    using Selected = UsageEvent::CalendarDateSelected;
    using Clicked = UsageEvent::ButtonClicked;
    using Control = UsageEvent::Control;
    const std::vector<UsageEvent> expected { Selected { 22 }, Selected { 18 }, Selected { -10 },
        Clicked { Control::calendarMonthNext }, Clicked { Control::calendarMonthPrevious }, Clicked { Control::calendarMonthPrevious },
        Clicked { Control::calendarMonthPrevious }, Clicked { Control::calendarMonthPrevious } };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(MonthCalendar::chevronAt({ calendarWidth - 12 - 1, 12 }, calendarWidth), Chevron::next);
    EXPECT_EQ(MonthCalendar::chevronAt({ calendarWidth - 12 - 25, 12 }, calendarWidth), Chevron::previous);
}

TEST_F(MonthCalendarTest, FollowsTheSelectionIntoOtherMonthsAndTurnsToNowOnRequest)
{
    const auto month = make(wall(2026, 3, 30));
    month->selectionChanged(wall(2026, 3, 31));
    EXPECT_EQ(month->month(), wall(2026, 3, 1));
    month->selectionChanged(wall(2026, 4, 1));
    EXPECT_EQ(month->month(), wall(2026, 4, 1));

    // Browsed away, it stays until the selection leaves the shown month...
    month->step(Chevron::previous);
    month->step(Chevron::previous);
    EXPECT_EQ(month->month(), wall(2026, 2, 1));
    month->selectionChanged(wall(2026, 4, 2));
    EXPECT_EQ(month->month(), wall(2026, 4, 1));
    month->selectionChanged(wall(2026, 2, 2));
    month->selectionChanged(wall(2026, 2, 3));
    EXPECT_EQ(month->month(), wall(2026, 2, 1));
    // ... or the owner asks for now ...
    month->nowRequested();
    EXPECT_EQ(month->month(), wall(2026, 3, 1));
    EXPECT_EQ(month->selection(), wall(2026, 2, 3)); // the selection is not touched
    // ... or the user comes back from being away.
    month->step(Chevron::next);
    center->post(AwayTracker::didReturnNotification);
    settle();
    EXPECT_EQ(month->month(), wall(2026, 3, 1));
    EXPECT_TRUE(selected.empty()); // only clicks hand days to the owner
}

TEST_F(MonthCalendarTest, MovesTheTodayMarkAtMidnightOnWakeAndOnAZoneChange)
{
    clock = std::make_shared<VirtualClock>(wall(2026, 3, 31, 23, 59, 30));
    const auto month = make(wall(2026, 3, 31));
    int todayChanges = 0;
    month->listeners().add([&](MonthCalendar::Change change) { todayChanges += change == MonthCalendar::Change::today; });

    clock->advance(31);
    settle();
    EXPECT_EQ(month->today(), wall(2026, 4, 1));
    EXPECT_EQ(month->month(), wall(2026, 3, 1)); // the shown month stays
    const auto cells = month->cells();
    EXPECT_EQ(cells[31].day, wall(2026, 4, 1)); // in the last rows of March's grid
    EXPECT_EQ(cells[31].ink, Ink::red); // today's red wins over the faint style
    EXPECT_EQ(cells[30].ink, Ink::white); // the selection stays on March 31
    EXPECT_EQ(todayChanges, 1);

    // Asleep over the next midnight: one move on wake.
    clock->advance(20 * 3600);
    settle();
    clock->simulateSuspend(8 * 3600);
    settle();
    EXPECT_EQ(month->today(), wall(2026, 4, 2));
    EXPECT_EQ(todayChanges, 2);

    // At 4:00 in New York it is still April 1 in Honolulu.
    ASSERT_EQ(clock->now(), wall(2026, 4, 2, 4, 0, 1));
    calendar = AppCalendar("en_US", "Pacific/Honolulu");
    center->post(SystemTimeChanges::timeZoneDidChangeNotification);
    settle();
    EXPECT_EQ(month->today(), calendar.startOfDay(wall(2026, 4, 1, 12)));
    EXPECT_TRUE(cell(month->cells(), month->today()).isToday);
    EXPECT_EQ(todayChanges, 3);
    EXPECT_EQ(month->month(), calendar.startOfDay(wall(2026, 3, 1, 12))); // still March, now in Honolulu
}

TEST_F(MonthCalendarTest, NamesTheWeekdaysFromSundayInTheAppLanguage)
{
    const auto month = make(wall(2026, 3, 11));
    EXPECT_EQ(month->title(), "March 2026");
    EXPECT_EQ(month->weekdaySymbols(),
        (std::vector<std::string> { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" }));
    calendar = AppCalendar("ko_KR", "America/New_York");
    language = AppLanguage::Resolved::korean;
    EXPECT_EQ(month->title(), "2026년 3월");
    EXPECT_EQ(month->weekdaySymbols(), (std::vector<std::string> { "일", "월", "화", "수", "목", "금", "토" }));
    EXPECT_EQ(month->cells().front().day, wall(2026, 3, 1)); // a Sunday still comes first
}

} // namespace
} // namespace quorvel
