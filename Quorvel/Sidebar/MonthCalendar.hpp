#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Geometry.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Timetable/DayRollover.hpp"

namespace quorvel {

class Clock;

// The month calendar of the main window's sidebar, with which the user picks the day the window
// shows: the month's title, two chevrons that step a month back or forward, the weekday names
// and six weeks of days from Sunday, filled with faint days of the neighbouring months. The
// selected day has a filled circle (red on today, else gray); today's number is red.
//
// The shown month follows the selection when it moves to another month, turns to the current
// month when the owner asks for now or the user comes back from being away, and stays as it is
// at midnight, when only the today mark moves. Usage events are recorded before each click acts.
//
// Points, origin at the calendar's top left; the width is the sidebar's. Confined to its executor.
class MonthCalendar {
public:
    enum class Change { month, today, selection };
    enum class Chevron { previous, next };
    // The colour of a day's number.
    enum class Ink { white, red, primary, tertiary };
    // What lies behind a day's number.
    enum class Circle { none, red, gray };

    static constexpr double padding = 12; // left and right
    static constexpr double headerHeight = 24;
    static constexpr double chevronSide = 24;
    static constexpr double weekdayRowHeight = 28;
    static constexpr double cellHeight = 26;
    static constexpr double circleSide = 24;
    static constexpr std::size_t cellCount = 42;

    struct Environment {
        std::function<AppCalendar()> calendar; // the app-language calendar, asked at each use
        std::function<AppLanguage::Resolved()> language;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<NotificationCenter> notifications; // away returns, clock and zone changes
        Executor executor;
        std::function<void(UsageEvent)> track; // may be empty
        std::function<void(UsageEvent::Control)> trackClick; // may be empty
    };

    struct Cell {
        Date day;
        int number = 0;
        bool isSelected = false;
        bool isToday = false;
        bool isInMonth = false;
        Ink ink = Ink::primary;
        Circle circle = Circle::none;

        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // Shows the month of `selection`; a click on a day hands the day to `select`.
    MonthCalendar(Environment environment, Date selection, std::function<void(Date)> select);
    MonthCalendar(const MonthCalendar&) = delete;
    MonthCalendar& operator=(const MonthCalendar&) = delete;

    // What the owner reports: its selection changed (by this calendar or otherwise), and it
    // asks for the present.
    void selectionChanged(Date selection);
    void nowRequested();

    // The first day of the shown month (in the calendar as it is now).
    Date month() const;
    Date today() const { return today_; }
    Date selection() const { return selection_; }
    std::string title() const;
    // Short names, Sunday first.
    std::vector<std::string> weekdaySymbols() const;
    std::vector<Cell> cells() const;

    static double height() { return headerHeight + weekdayRowHeight + 6 * cellHeight; }
    static Rect chevronFrame(Chevron chevron, double width);
    static Rect weekdayFrame(std::size_t column, double width);
    static Rect cellFrame(std::size_t index, double width);
    // The 24-point square of a day's number, centred in its cell.
    static Rect circleFrame(std::size_t index, double width);
    static std::optional<Chevron> chevronAt(Point point, double width);
    static std::optional<std::size_t> cellAt(Point point, double width);

    // A click at a point: a chevron steps the month, a day is selected. Whether anything was hit.
    bool click(Point point, double width);
    void step(Chevron chevron);
    void selectDay(Date day);
    // Selects the day that many days from the selection, as the arrow keys do.
    void moveSelection(int days);

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    AppCalendar calendar() const { return environment_.calendar(); }
    Date startOfToday() const;
    void showMonth(Date date); // the month that contains the date
    void showCurrentMonth();
    void dayChanged();

    Environment environment_;
    std::function<void(Date)> select_;
    Date selection_;
    // The shown month by its year and month, so that a change of time zone keeps it.
    DateComponents month_;
    Date today_;
    ModelListeners<Change> listeners_;
    NotificationObserver awayObserver_;
    DayRollover rollover_;
};

} // namespace quorvel
