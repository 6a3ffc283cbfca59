#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Date.hpp"

namespace quorvel {

// An sRGB colour of a calendar; grey for a calendar that has none.
struct CalendarColor {
    std::uint8_t red = 142;
    std::uint8_t green = 142;
    std::uint8_t blue = 147;

    friend bool operator==(const CalendarColor&, const CalendarColor&) = default;
};

// One occurrence of an event in the user's calendars, as the timetable shows it.
struct CalendarEvent {
    // The event's identifier, "@" and its start in seconds since 2001-01-01 UTC; every
    // occurrence of a repeating event has its own.
    std::string id;
    std::string title; // "" without one
    Date start; // the occurrence's own times, not cut to a day
    Date end;
    CalendarColor color; // its calendar's colour
    bool isAllDay = false;

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

} // namespace quorvel
