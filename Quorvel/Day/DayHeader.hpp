#pragma once

#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The day's title above the statistics page and the timeline, with the day navigation after
// it. The title area is as wide as the widest title of fourteen sample days of the year (late
// September and late December: every weekday name, the longest month names and two-digit
// months and days), so the navigation stays in place from day to day.
struct DayHeader {
    static constexpr double spacing = 16; // between the title area and the navigation
    static constexpr double titleSpacing = 8; // between the date and the weekday
    static constexpr double top = 8;
    static constexpr double leading = 10;
    static constexpr double bottom = 12;
    static constexpr TextStyle dateStyle = TextStyle::title2Bold;
    static constexpr TextStyle weekdayStyle = TextStyle::title2;

    struct Title {
        std::string date; // the year, month and day
        std::string weekday;
    };

    static Title title(Date date, const AppCalendar& calendar, AppLanguage::Resolved language);
    static double titleWidth(const Title& title, const TextMeasure& measure);
    // September 24 to 30 and December 25 to 31 of the date's year.
    static std::vector<Date> sampleDates(Date date, const AppCalendar& calendar);
    // The widest of the samples' titles.
    static double samplesWidth(Date date, const AppCalendar& calendar, AppLanguage::Resolved language,
        const TextMeasure& measure);
    // Where the navigation starts, from the header's leading edge.
    static double navigationX(double titleAreaWidth) { return leading + titleAreaWidth + spacing; }
    // The padded row's natural width.
    static double contentWidth(double titleAreaWidth, double navigationWidth)
    {
        return navigationX(titleAreaWidth) + navigationWidth;
    }
};

} // namespace quorvel
