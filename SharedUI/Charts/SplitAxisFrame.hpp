#pragma once

#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/Charts/ChartFrame.hpp"
#include "SharedUI/Charts/TimeScale.hpp"

namespace quorvel {

// The frame of a day chart whose bars grow up from zero to `top` and down to `-bottom`: the plot
// inside the chart's bounds with the value labels on the trailing side and the hour labels below.
struct SplitAxisFrame {
    Rect bounds;
    Rect plot;
    TimeScale time;
    ValueScale values;
    std::vector<AxisLabel> valueLabels; // positioned at their y
    std::vector<AxisLabel> hourLabels;
    double zeroY = 0;

    // `valueLabels` are positioned at their values, from `-bottom` to `top`.
    static SplitAxisFrame make(Size size, std::vector<AxisLabel> valueLabels, int top, int bottom, Date dayStart,
        Date dayEnd, const AppCalendar& calendar, AppLanguage::Resolved language, const TextMeasure& measure);
};

} // namespace quorvel
