#pragma once

#include <functional>
#include <vector>

#include "Foundation/Date.hpp"
#include "Platform/Calendar/CalendarEvent.hpp"

namespace quorvel {

// An occurrence as the calendar files state it, before the day's rules pick what to show.
struct CalendarOccurrence {
    CalendarEvent event;
    bool isCancelled = false;
    bool isDeclined = false; // one of the user's own addresses declined it

    friend bool operator==(const CalendarOccurrence&, const CalendarOccurrence&) = default;
};

// The user's calendars, read only: every occurrence that overlaps a window of time, in the
// order the calendars hold them.
class CalendarSource {
public:
    virtual ~CalendarSource() = default;

    // Occurrences with start < end and end > start (or a zero-length one at start).
    virtual std::vector<CalendarOccurrence> occurrences(Date start, Date end) = 0;
    // Called (on any thread) after the calendars changed on disk.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace quorvel
