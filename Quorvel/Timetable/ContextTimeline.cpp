#include "Quorvel/Timetable/ContextTimeline.hpp"

#include <cmath>

#include "ContextCore/Day/NearestBar.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"

namespace quorvel::ContextTimeline {

int colorIndex(std::int64_t contextID, const DayContextLayout& layout)
{
    const auto found = layout.colors.find(contextID);
    return found == layout.colors.end() ? 0 : found->second;
}

bool isUnproductive(std::int64_t contextID, const DayContextLayout& layout)
{
    const auto found = layout.snapshot.contexts.find(contextID);
    return found != layout.snapshot.contexts.end() && found->second.productivity == ContextProductivity::unproductive;
}

double rowDim(std::int64_t contextID, std::optional<std::int64_t> dragging)
{
    return dragging == contextID ? draggedDim : 1.0;
}

double runWidth(double x0, double x1)
{
    return drawnBarWidth(x0, x1);
}

Rect bandRect(const DayContextLayout::Period& period)
{
    return { period.startX - bandMargin, bandTop, period.endX - period.startX + 2 * bandMargin, bandHeight };
}

Rect runRect(double x0, double x1)
{
    return { x0, bandTop, runWidth(x0, x1), bandHeight };
}

Rect iconRect(const DayContextLayout::Chip& chip)
{
    return { chip.x0 - iconSide / 2, iconCenterY - iconSide / 2, iconSide, iconSide };
}

const AppSiteUsage::Entry* sessionIcon(std::int64_t sessionID, const DayContextLayout& layout)
{
    const auto found = layout.sessionUsage.find(sessionID);
    return found == layout.sessionUsage.end() || found->second.empty() ? nullptr : &found->second.front();
}

std::string sessionName(std::int64_t sessionID, const DayContextLayout& layout)
{
    const auto found = layout.snapshot.sessions.find(sessionID);
    return found == layout.snapshot.sessions.end() ? std::string() : found->second.name;
}

bool rowContains(const DayContextLayout::Row& row, const DayContextLayout& layout, Point point)
{
    const double x = point.x;
    const double y = point.y;
    if (y >= bandTop && y < bandTop + bandHeight) {
        for (const auto& period : row.periods) {
            if (x >= period.startX - bandMargin && x < period.endX + bandMargin)
                return true;
        }
        for (const auto& mark : row.provisional) {
            if (x >= mark.x0 && x < mark.x0 + runWidth(mark.x0, mark.x1))
                return true;
        }
    }
    if (std::abs(y - iconCenterY) <= iconSide / 2) {
        for (const auto& period : row.periods) {
            for (const auto& chip : period.chips) {
                if (std::abs(x - chip.x0) <= iconSide / 2 && sessionIcon(chip.sessionID, layout))
                    return true;
            }
        }
    }
    return false;
}

} // namespace quorvel::ContextTimeline
