#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"

namespace quorvel::ResultText {

// The value forms every MCP tool result shares.

// A result record as the tool's text: compact JSON, keys sorted, "/" not escaped, UTF-8 as is.
std::string encoded(const Json& record);

// The ISO 8601 internet date-time of the date in the calendar's time zone, to the whole second
// (rounded down): "2025-03-01T14:05:09+09:00", with "Z" where the offset is zero.
std::string dateTime(Date date, const AppCalendar& calendar);

// Whole minutes of a number of seconds, rounded to the nearest minute, halves away from zero.
std::int64_t minutes(double seconds);

// The calendar of a tool call's dates: Gregorian, in the system's time zone as it is now.
AppCalendar checkCalendar();

// A JSON array of records, each written by its json(); empty lists are written too.
template <class Record> Json array(const std::vector<Record>& records)
{
    Json result = Json::array();
    for (const auto& record : records)
        result.push_back(record.json());
    return result;
}

} // namespace quorvel::ResultText
