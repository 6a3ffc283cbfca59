#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

// The texts through which every screen writes dates, clock times and durations, and the month
// grid of the calendar. Each takes the app-language calendar (Gregorian, weeks from Sunday, the
// current time zone) and the resolved app language, looked up by the caller at each use, so that
// a change of language or zone shows in the next text. Numbers are plain decimal digits.
namespace quorvel::CalendarDates {

// Midnight of the 1st of the date's month (the first instant of that day where it is skipped).
Date monthStart(Date date, const AppCalendar& calendar);

// The 42 day starts of the month's grid: six weeks from the Sunday on or before the 1st.
std::vector<Date> monthGridDays(Date date, const AppCalendar& calendar);

// The month calendar's title from the year and the month's stand-alone name ("March 2025",
// "2025년 3월").
std::string monthTitle(Date date, const AppCalendar& calendar, AppLanguage::Resolved language);

// Month and day numbers ("3/14", "3월 14일").
std::string monthDayText(Date date, const AppCalendar& calendar, AppLanguage::Resolved language);

// Year, the month's name inside a date, and day ("March 14, 2025", "2025년 3월 14일").
std::string yearMonthDayText(Date date, const AppCalendar& calendar, AppLanguage::Resolved language);

// The full weekday name in the calendar's locale ("Friday", "금요일").
std::string weekdayText(Date date, const AppCalendar& calendar);

// The 24-hour clock, seconds dropped ("09:05"); with the date, month and day before it.
std::string clockText(Date date, bool includesDate, const AppCalendar& calendar, AppLanguage::Resolved language);

// "Started" with the clock time, with month and day unless the date lies on the day of `now`.
std::string startedAtText(Date date, Date now, const AppCalendar& calendar, AppLanguage::Resolved language);

// A duration in whole minutes (halves away from zero), with hours from 60 minutes; under a
// minute (and for anything that is not a number of seconds from 60 on) its own text.
std::string durationText(double seconds, AppLanguage::Resolved language);

// "Today" or "Yesterday" with the clock time, seen from `reference`; else month and day.
std::string activityTimeText(Date date, Date reference, const AppCalendar& calendar, AppLanguage::Resolved language);

} // namespace quorvel::CalendarDates
