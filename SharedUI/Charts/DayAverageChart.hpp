#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/OpenContextAverage.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The days of a week against the open-context budget: one bar per day of its average number of
// open contexts during work, orange above the budget and green otherwise, under a dashed budget
// rule. The selected day is opaque, carries its average and has its weekday in bold; the others
// are faded until one is pointed at.
struct DayAverageChart {
    std::vector<Date> days; // each a day's start, in display order
    std::vector<OpenContextAverage::Slot> slots; // position by position with days
    Date selected;
    int budget = 0;
    AppCalendar calendar;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::optional<int> previewHover; // a day index shown as hovered while the pointer is away
    std::optional<int> hover; // the index of the day under the pointer

    static constexpr double barWidthRatio = 0.5; // of a day's band
    static constexpr double barRadius = 3;
    static constexpr double fadedOpacity = 0.35;

    struct Bar {
        int index = 0;
        Rect frame;
        ColorToken fill;
        double opacity = 1;

        friend bool operator==(const Bar&, const Bar&) = default;
    };
    struct DayLabel {
        double x = 0; // centre
        std::string text;
        bool isSelected = false; // semibold in the primary colour

        friend bool operator==(const DayLabel&, const DayLabel&) = default;
    };
    struct Drawing {
        Rect bounds;
        Rect plot;
        std::vector<Bar> bars;
        std::optional<ChartChip> averageLabel; // above the selected day's bar (no fill)
        double budgetY = 0;
        ChartChip budgetLabel; // above the rule, at its leading end (no fill)
        std::vector<AxisLabel> countLabels; // with grid lines
        std::vector<DayLabel> dayLabels;
        std::optional<HoverMarker> marker; // its rule is not drawn
    };

    // The day's average when its slot has working seconds.
    std::optional<double> average(std::size_t index) const;
    int top() const;
    std::optional<int> shownIndex() const;
    // The capsule's text for a day; none for an index without a day slot.
    std::optional<std::string> hoverText(int index) const;
    // "Mon": the day's short standalone weekday.
    std::string weekday(std::size_t index) const;

    Drawing draw(Size size, const TextMeasure& measure) const;

    // The day whose band lies under the pointer; outside the plot the hover stays.
    void trackHover(Point location, Size size, const TextMeasure& measure);
    void trackHover(Point location, const Rect& plot);
    void endHover() { hover.reset(); }
};

} // namespace quorvel
