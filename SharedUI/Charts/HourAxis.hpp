#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel::HourAxis {

// The hour labels of a time-of-day chart: every 3 hours, or every 6 when a label and its gap
// do not fit into a 3-hour slot of the plot.

struct Mark {
    Date date;
    int hour = 0;

    friend bool operator==(const Mark&, const Mark&) = default;
};

// The instant the hour begins on the day of `dayStart`: where the clock first shows it whole, or
// where it starts after a clock change skipped its beginning (as the timetable's hour lines).
// None for an hour the day does not have.
std::optional<Date> hourStart(int hour, Date dayStart, const AppCalendar& calendar);

// Hours 0, step, 2 × step, … of the day of `lower`, before `upper`.
std::vector<Mark> marks(Date lower, Date upper, int step, const AppCalendar& calendar);

// "hourOClock24" of the hour.
std::string label(int hour, AppLanguage::Resolved language);

// The widest of the labels of hours 0, 3, …, 21.
double labelWidth(AppLanguage::Resolved language, const TextMeasure& measure);

// The labels along a plot, their spacing chosen from the plot's width: each centred on its hour,
// except that none reaches left of the plot (the first, midnight's, starts at the plot's edge).
std::vector<AxisLabel> labels(const TimeScale& scale, const AppCalendar& calendar, AppLanguage::Resolved language,
    const TextMeasure& measure);

} // namespace quorvel::HourAxis
