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

// A minute of the day as a short time of day ("9:00 AM", "오전 9:00", "09:00"), on the day of
// `today` in the calendar, in the given locale (the app language's regional locale,
// regionalLocaleIdentifier, in the programs).
std::string scheduleTimeText(int minuteOfDay, Date today, const AppCalendar& calendar, std::string_view localeIdentifier);
// "durationHours" with whole hours above 59 minutes, else "durationMinutes".
std::string minutesDurationText(int minutes, AppLanguage::Resolved language);
// The schedule with every day's breaks in order of their start; days, hours and workdays as they are.
WorkSchedule sortedScheduleBreaks(WorkSchedule schedule);

} // namespace ScheduleTexts

} // namespace quorvel
