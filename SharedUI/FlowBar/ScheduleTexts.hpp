#pragma once

#include <string>
#include <string_view>

#include "CapturePolicy/WorkSchedule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

class AppCalendar;

// The texts the flow pages write about the schedule and its minute settings.
namespace ScheduleTexts {

// A minute of the day (0 to 1439) as a date: that time on one fixed day of the calendar, the day
// that holds noon UTC of 1 January 2001, taking the next time that exists should a clock change
// skip it. So a schedule's times never depend on today's date.
Date dateForMinuteOfDay(int minuteOfDay, const AppCalendar& calendar);
// A minute of the day as a short time of day ("9:00 AM", "오전 9:00", "09:00") on that fixed
// day, in the given locale (the app language's regional locale, regionalLocaleIdentifier, in the
// programs): the same text on every day of the year.
std::string scheduleTimeText(int minuteOfDay, const AppCalendar& calendar, std::string_view localeIdentifier);
// "durationHours" with whole hours above 59 minutes, else "durationMinutes".
std::string minutesDurationText(int minutes, AppLanguage::Resolved language);
// The schedule with every day's breaks in order of their start; days, hours and workdays as they are.
WorkSchedule sortedScheduleBreaks(WorkSchedule schedule);

} // namespace ScheduleTexts

} // namespace quorvel
