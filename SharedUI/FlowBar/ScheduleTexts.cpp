#include "SharedUI/FlowBar/ScheduleTexts.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel::ScheduleTexts {

Date dateForMinuteOfDay(int minuteOfDay, const AppCalendar& calendar)
{
    const Date day = calendar.startOfDay(Date::fromReferenceSeconds(43'200));
    return calendar.dateBySettingTime(minuteOfDay / 60, minuteOfDay % 60, 0, day).value_or(day.adding(minuteOfDay * 60.0));
}

std::string scheduleTimeText(int minuteOfDay, const AppCalendar& calendar, std::string_view localeIdentifier)
{
    return WorkSchedule::clockText(dateForMinuteOfDay(minuteOfDay, calendar), calendar, localeIdentifier);
}

std::string minutesDurationText(int minutes, AppLanguage::Resolved language)
{
    if (minutes > 59)
        return localizedString(LocalizedStringResource("durationHours", { std::int64_t { minutes / 60 } }), language);
    return localizedString(LocalizedStringResource("durationMinutes", { std::int64_t { minutes } }), language);
}

WorkSchedule sortedScheduleBreaks(WorkSchedule schedule)
{
    for (auto& day : schedule.days)
        std::stable_sort(day.breaks.begin(), day.breaks.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return schedule;
}

} // namespace quorvel::ScheduleTexts
