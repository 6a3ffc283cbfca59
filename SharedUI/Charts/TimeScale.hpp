#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// A time axis over a plot's width. Dates are placed by the time elapsed since `lower`, so a day
// with a clock change is wider or narrower by its extra or missing hour, as on the timetable.
struct TimeScale {
    Date lower;
    Date upper;
    double left = 0; // the plot's left edge
    double width = 0; // the plot's width

    double x(Date date) const
    {
        const double span = upper.secondsSince(lower);
        return span > 0 ? left + date.secondsSince(lower) / span * width : left;
    }

    // The date at an x (in the chart's coordinates), also outside the plot.
    Date date(double atX) const
    {
        const double span = upper.secondsSince(lower);
        return width > 0 ? lower.adding((atX - left) / width * span) : lower;
    }
};

// A value axis over a plot's height, growing upwards.
struct ValueScale {
    double lower = 0;
    double upper = 1;
    double top = 0; // the plot's top edge
    double height = 0;

    double y(double value) const
    {
        const double span = upper - lower;
        return span > 0 ? top + height - (value - lower) / span * height : top + height;
    }
};

} // namespace quorvel
