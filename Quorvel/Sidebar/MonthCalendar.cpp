#include "Quorvel/Sidebar/MonthCalendar.hpp"

#include <algorithm>
#include <cmath>

#include "ContextCore/Day/CalendarDates.hpp"
#include "Foundation/CalendarSymbols.hpp"
#include "Foundation/Clock.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"

namespace quorvel {
namespace {

constexpr std::size_t columns = 7;

// The year and month of a date; the other fields keep their defaults.
DateComponents yearAndMonth(Date date, const AppCalendar& calendar)
{
    const DateComponents components = calendar.components(date);
    return { components.year, components.month };
}

double columnWidth(double width)
{
    return (width - 2 * MonthCalendar::padding) / columns;
}

} // namespace

MonthCalendar::MonthCalendar(Environment environment, Date selection, std::function<void(Date)> select)
    : environment_(std::move(environment))
    , select_(std::move(select))
    , selection_(selection)
    , month_(yearAndMonth(selection, calendar()))
    , today_(startOfToday())
    , awayObserver_(environment_.notifications->addObserver(AwayTracker::didReturnNotification,
          environment_.executor, [this](const Notification&) { showCurrentMonth(); }))
    , rollover_(environment_.clock, environment_.calendar, environment_.notifications, environment_.executor,
          [this] { dayChanged(); })
{
}

Date MonthCalendar::month() const
{
    // The middle of the month's first day lies inside it whatever the clocks do at midnight.
    const AppCalendar calendar = this->calendar();
    const auto noon = calendar.date({ month_.year, month_.month, 1, 12 });
    return CalendarDates::monthStart(noon.value_or(Date()), calendar);
}

Date MonthCalendar::startOfToday() const
{
    return calendar().startOfDay(environment_.clock->now());
}

void MonthCalendar::selectionChanged(Date selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    listeners_.notify(Change::selection);
    showMonth(selection);
}

void MonthCalendar::nowRequested()
{
    showCurrentMonth();
}

void MonthCalendar::showMonth(Date date)
{
    const DateComponents month = yearAndMonth(date, calendar());
    if (month == month_)
        return;
    month_ = month;
    listeners_.notify(Change::month);
}

void MonthCalendar::showCurrentMonth()
{
    dayChanged();
    showMonth(today_);
}

void MonthCalendar::dayChanged()
{
    const Date today = startOfToday();
    if (today == today_)
        return;
    today_ = today;
    listeners_.notify(Change::today);
}

std::string MonthCalendar::title() const
{
    return CalendarDates::monthTitle(month(), calendar(), environment_.language());
}

std::vector<std::string> MonthCalendar::weekdaySymbols() const
{
    return CalendarSymbols::shortWeekdayNames(calendar().localeIdentifier());
}

std::vector<MonthCalendar::Cell> MonthCalendar::cells() const
{
    const AppCalendar calendar = this->calendar();
    const Date month = this->month();
    std::vector<Cell> cells;
    for (const Date day : CalendarDates::monthGridDays(month, calendar)) {
        Cell cell { day, calendar.component(AppCalendar::Component::day, day) };
        cell.isSelected = calendar.isDateInSameDay(day, selection_);
        cell.isToday = calendar.isDateInSameDay(day, today_);
        cell.isInMonth = CalendarDates::monthStart(day, calendar) == month;
        cell.ink = cell.isSelected ? Ink::white
            : cell.isToday         ? Ink::red
            : cell.isInMonth       ? Ink::primary
                                   : Ink::tertiary;
        if (cell.isSelected)
            cell.circle = cell.isToday ? Circle::red : Circle::gray;
        cells.push_back(cell);
    }
    return cells;
}

Rect MonthCalendar::chevronFrame(Chevron chevron, double width)
{
    const double right = width - padding - (chevron == Chevron::next ? 0 : chevronSide);
    return { right - chevronSide, 0, chevronSide, chevronSide };
}

Rect MonthCalendar::weekdayFrame(std::size_t column, double width)
{
    return { padding + static_cast<double>(column) * columnWidth(width), headerHeight, columnWidth(width),
        weekdayRowHeight };
}

Rect MonthCalendar::cellFrame(std::size_t index, double width)
{
    const auto row = static_cast<double>(index / columns);
    const auto column = static_cast<double>(index % columns);
    return { padding + column * columnWidth(width), headerHeight + weekdayRowHeight + row * cellHeight,
        columnWidth(width), cellHeight };
}

Rect MonthCalendar::circleFrame(std::size_t index, double width)
{
    const Rect cell = cellFrame(index, width);
    return { cell.x + (cell.width - circleSide) / 2, cell.y + (cell.height - circleSide) / 2, circleSide, circleSide };
}

std::optional<MonthCalendar::Chevron> MonthCalendar::chevronAt(Point point, double width)
{
    for (const Chevron chevron : { Chevron::previous, Chevron::next }) {
        const Rect frame = chevronFrame(chevron, width);
        if (point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY())
            return chevron;
    }
    return std::nullopt;
}

std::optional<std::size_t> MonthCalendar::cellAt(Point point, double width)
{
    const double top = headerHeight + weekdayRowHeight;
    if (point.x < padding || point.x >= width - padding || point.y < top || point.y >= top + 6 * cellHeight)
        return std::nullopt;
    const auto column = static_cast<std::size_t>(std::floor((point.x - padding) / columnWidth(width)));
    const auto row = static_cast<std::size_t>(std::floor((point.y - top) / cellHeight));
    return std::min(column, columns - 1) + row * columns;
}

bool MonthCalendar::click(Point point, double width)
{
    if (const auto chevron = chevronAt(point, width)) {
        step(*chevron);
        return true;
    }
    if (const auto index = cellAt(point, width)) {
        selectDay(CalendarDates::monthGridDays(month(), calendar()).at(*index));
        return true;
    }
    return false;
}

void MonthCalendar::step(Chevron chevron)
{
    const bool back = chevron == Chevron::previous;
    if (environment_.trackClick)
        environment_.trackClick(back ? UsageEvent::Control::calendarMonthPrevious : UsageEvent::Control::calendarMonthNext);
    showMonth(calendar().adding(AppCalendar::Component::month, back ? -1 : 1, month()));
}

void MonthCalendar::moveSelection(int days)
{
    selectDay(calendar().adding(AppCalendar::Component::day, days, selection_));
}

void MonthCalendar::selectDay(Date day)
{
    const AppCalendar calendar = this->calendar();
    if (environment_.track)
        environment_.track(UsageEvent::CalendarDateSelected { calendar.difference(AppCalendar::Component::day, startOfToday(), day) });
    const bool leavesMonth = CalendarDates::monthStart(day, calendar) != month();
    if (day != selection_) {
        selection_ = day;
        listeners_.notify(Change::selection);
    }
    select_(day);
    if (leavesMonth)
        showMonth(day);
}

} // namespace quorvel
