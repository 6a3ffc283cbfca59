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

// How many contexts had been opened and closed since the start of a day, at each moment: per
// productivity a solid opened line and a dashed closed line, drawn as steps, with a soft band
// between them. Productive is drawn on top.
struct DayCumulativeContextChart {
    std::vector<OpenCloseCounts::Change> changes;
    OpenCloseCounts::Selection selection = OpenCloseCounts::Selection::productive;
    Date dayStart;
    Date dayEnd;
    Date now; // where today's lines end
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<Date> previewHover; // shown while the pointer is not over the chart
    std::optional<Date> hover; // the time under the pointer

    static constexpr double lineWidth = 1.5;
    static constexpr double dashOn = 4;
    static constexpr double dashOff = 3;

    struct Band {
        ContextProductivity productivity = ContextProductivity::productive;
        std::vector<Point> outline; // along the opened steps, back along the closed steps
        ColorToken fill;
    };
    struct Line {
        ContextProductivity productivity = ContextProductivity::productive;
        ContextStatus status = ContextStatus::open;
        std::vector<Point> corners; // the steps' corners
        ColorToken color;
        bool dashed = false; // closed
    };
    struct Drawing {
        Rect bounds;
        Rect plot;
        std::vector<Band> bands; // in drawing order
        std::vector<Line> lines; // in drawing order
        std::vector<AxisLabel> countLabels; // with grid lines
        std::vector<AxisLabel> hourLabels;
        std::optional<OpenCloseHover> marker;
    };

    // One running total per shown productivity, productive first.
    std::vector<OpenCloseCounts::ProductivityPoints> series() const;
    int top() const;
    // The totals in force at the hovered (or previewed) time, productive first; none before the
    // first point of any line.
    std::optional<std::vector<OpenCloseText::Count>> shownCounts() const;

    Drawing draw(Size size, const TextMeasure& measure) const;

    void trackHover(Point location, Size size, const TextMeasure& measure);
    void trackHover(Point location, const Rect& plot);
    void endHover() { hover.reset(); }
};

} // namespace quorvel
