#pragma once

// Internal to Foundation (it includes ICU): what an AppCalendar value shares with its copies.

#include "Foundation/AppCalendar.hpp"

#include <memory>
#include <string>

#include <unicode/calendar.h>

namespace quorvel {

struct AppCalendar::State {
    std::string localeIdentifier;
    std::string timeZoneIdentifier;
    // Never changed after it is made: ICU calendars are not thread-safe, so every call works on
    // its own clone (which costs about as much as one field computation).
    std::unique_ptr<const icu::Calendar> prototype;

    std::unique_ptr<icu::Calendar> clone() const;
};

} // namespace quorvel
