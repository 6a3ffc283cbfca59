#include "Quorvel/Day/DayHeader.hpp"

#include <algorithm>

#include "ContextCore/Day/CalendarDates.hpp"

namespace quorvel {

DayHeader::Title DayHeader::title(Date date, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    return { CalendarDates::yearMonthDayText(date, calendar, language), CalendarDates::weekdayText(date, calendar) };
}

double DayHeader::titleWidth(const Title& title, const TextMeasure& measure)
{
    return measure(title.date, dateStyle) + titleSpacing + measure(title.weekday, weekdayStyle);
}

std::vector<Date> DayHeader::sampleDates(Date date, const AppCalendar& calendar)
{
    const int year = calendar.component(AppCalendar::Component::year, date);
    std::vector<Date> samples;
    for (const auto& [month, first] : { std::pair { 9, 24 }, std::pair { 12, 25 } }) {
        for (int day = first; day < first + 7; ++day) {
            if (const auto sample = calendar.date({ year, month, day }))
                samples.push_back(*sample);
        }
    }
    return samples;
}

double DayHeader::samplesWidth(Date date, const AppCalendar& calendar, AppLanguage::Resolved language,
    const TextMeasure& measure)
{
    double width = 0;
    for (const Date sample : sampleDates(date, calendar))
        width = std::max(width, titleWidth(title(sample, calendar, language), measure));
    return width;
}

} // namespace quorvel
