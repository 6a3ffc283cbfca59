#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// How many productive contexts were open over one day: a step line against the budget, over
// bands of the day's work. The helper's context monitor gives it the live count, which it shows
// in a chip before the plot.
struct OpenContextChart {
    std::optional<int> current;
    int budget = 0;
    std::vector<OpenContextHistory::Record> records; // oldest first
    std::vector<OpenContextHistory::WorkSegment> workSegments;
    Date now; // where the line ends
    Date rangeStart; // the time axis
    Date rangeEnd;
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<Date> previewHover; // shown while the pointer is not over the chart
    std::optional<Date> hover; // the time under the pointer

    static constexpr double chipInset = 52; // before the plot, with a current count
    static constexpr double switchAbove = 0.1; // the line turns orange this far above the budget

    struct Band {
        Rect frame;
        ColorToken fill;

        friend bool operator==(const Band&, const Band&) = default;
    };
    struct CountChip {
        ChartChip chip;
        ColorToken ink;
        ColorToken fill;

        friend bool operator==(const CountChip&, const CountChip&) = default;
    };
    struct Drawing {
        Rect bounds; // the chart after its leading inset
        Rect plot;
        std::vector<Band> bands;
        std::vector<Point> line; // the step line's corners
        double switchY = 0; // green at and below this height, orange above
        double budgetY = 0;
        ChartChip budgetLabel; // above the rule, at its leading end (no fill)
        std::vector<AxisLabel> countLabels; // with grid lines
        std::vector<AxisLabel> hourLabels;
        std::optional<HoverMarker> marker;
        std::optional<CountChip> countChip;
    };

    std::vector<OpenContextHistory::Point> points() const;
    int countTop() const;
    // The hovered time, or the preview's while nothing is hovered.
    std::optional<Date> shownTime() const;
    // The plot in a chart of that size.
    Rect plotFrame(Size size, const TextMeasure& measure) const;
    Drawing draw(Size size, const TextMeasure& measure) const;

    // The pointer at a point of the chart; leaving it clears the hover.
    void trackHover(Point location, Size size, const TextMeasure& measure);
    // The same with the plot of a drawing at hand.
    void trackHover(Point location, const Rect& plot);
    void endHover() { hover.reset(); }
};

} // namespace quorvel
