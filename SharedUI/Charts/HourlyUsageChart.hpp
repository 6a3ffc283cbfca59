#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// One day's use per clock hour: productive minutes as a green bar above the zero line and
// unproductive minutes as a pink bar below it, each from minute 3 to minute 57 of its hour.
struct HourlyUsageChart {
    std::vector<HourlyUsage::Hour> hours;
    Date dayStart;
    Date dayEnd;
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<Date> previewHover; // shown while the pointer is not over the chart
    std::optional<Date> hover; // the time under the pointer

    static constexpr double barStart = 180; // seconds into the hour
    static constexpr double barEnd = 3420;

    struct Bar {
        Rect frame;
        ColorToken fill;

        friend bool operator==(const Bar&, const Bar&) = default;
    };
    struct Drawing {
        Rect bounds;
        Rect plot;
        std::vector<Bar> bars;
        double zeroY = 0;
        std::vector<AxisLabel> minuteLabels; // with grid lines
        std::vector<AxisLabel> hourLabels;
        std::optional<HoverMarker> marker;
    };

    // The top and bottom of the minute axis, in whole minutes.
    int top() const;
    int bottom() const;
    // Where an hour's bars are placed: the start of that clock hour on the day, or the day's
    // start for an hour the day does not have.
    Date hourStart(int hour) const;
    // The hour entry the hovered (or previewed) time falls into, when it has any use.
    std::optional<HourlyUsage::Hour> shownHour() const;
    Drawing draw(Size size, const TextMeasure& measure) const;

    void trackHover(Point location, Size size, const TextMeasure& measure);
    // The same with the plot of a drawing at hand.
    void trackHover(Point location, const Rect& plot);
    void endHover() { hover.reset(); }
};

} // namespace quorvel
