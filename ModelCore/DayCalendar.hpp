#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Date.hpp"

namespace quorvel {

// The calendar arithmetic the usage report needs, in the user's calendar and time zone.
class DayCalendar {
public:
    struct DayComponents {
        std::optional<int> month; // 1 to 12
        std::optional<int> day; // 1 to 31
        std::optional<int> weekday; // 1 is the first entry of the weekday symbols (Sunday)
    };

    virtual ~DayCalendar() = default;

    virtual Date startOfDay(Date date) const = 0;
    // Calendar arithmetic by whole days (daylight-saving changes keep the clock time).
    virtual Date addingDays(Date date, int days) const = 0;
    virtual DayComponents components(Date date) const = 0;
    // The short standalone weekday names in the locale ("en_US" or "ko_KR"), Sunday first.
    virtual std::vector<std::string> shortStandaloneWeekdaySymbols(std::string_view locale) const = 0;
};

} // namespace quorvel
