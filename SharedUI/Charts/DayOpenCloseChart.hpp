#pragma once

#include <optional>
#include <vector>

#include "ContextCore/Day/OpenCloseCounts.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Charts/OpenCloseText.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// How many contexts were opened and closed in each hour of a day: openings stacked above the
// zero line and closings below it, productive next to the line, each bar from minute 3 to
// minute 57 of its hour.
struct DayOpenCloseChart {
    std::vector<OpenCloseCounts::Change> changes;
    OpenCloseCounts::Selection selection = OpenCloseCounts::Selection::productive;
    Date dayStart;
    Date dayEnd;
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<Date> previewHover; // shown while the pointer is not over the chart
    std::optional<Date> hover; // the time under the pointer

    static constexpr double barStart = 180; // seconds into the hour
    static constexpr double barEnd = 3420;

    struct Bar {
        OpenCloseCounts::Segment segment;
        Rect frame;
        ColorToken fill;

        friend bool operator==(const Bar&, const Bar&) = default;
    };
    struct Drawing {
        Rect bounds;
        Rect plot;
        std::vector<Bar> bars;
        double zeroY = 0;
        std::vector<AxisLabel> countLabels; // with grid lines; absolute values
        std::vector<AxisLabel> hourLabels;
        std::optional<OpenCloseHover> marker;
    };

    std::vector<OpenCloseCounts::ProductivityHours> series() const;
    // The opened (above) and closed (below) ends of the count axis: even, at least 2.
    int top() const;
    int bottom() const;
    // The count axis marks, from -bottom to top.
    std::vector<int> axisValues() const;
    std::vector<OpenCloseCounts::Segment> segments() const;
    // The start of a clock hour on the day; the day's start for an hour the day does not have.
    Date hourStart(int hour) const;
    // The counts of each shown productivity at the hovered (or previewed) hour, productive
    // first; none outside the day or in an hour without any change.
    std::optional<std::pair<int, std::vector<OpenCloseText::Count>>> shownCounts() const;

    Drawing draw(Size size, const TextMeasure& measure) const;

    void trackHover(Point location, Size size, const TextMeasure& measure);
    void trackHover(Point location, const Rect& plot);
    void endHover() { hover.reset(); }
};

} // namespace quorvel
