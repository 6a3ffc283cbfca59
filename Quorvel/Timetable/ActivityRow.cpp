#include "Quorvel/Timetable/ActivityRow.hpp"

#include "ContextCore/Day/BarRuns.hpp"
#include "ContextCore/Day/NearestBar.hpp"
#include "Quorvel/Timetable/ContextTimeline.hpp"

namespace quorvel {

ActivityRow::ActivityRow(const DayContextLayout& layout, std::optional<ContextSelection> selection,
    std::set<std::int64_t> closedContextIDs, bool isClosedGroupExpanded)
    : layout_(layout)
    , selection_(selection)
    , closedContextIDs_(std::move(closedContextIDs))
    , isClosedGroupExpanded_(isClosedGroupExpanded)
{
}

bool ActivityRow::isFolded(std::int64_t contextID, Lane lane) const
{
    if (lane == Lane::productivity || isClosedGroupExpanded_)
        return false;
    return closedContextIDs_.contains(contextID) && selection_ != ContextSelection::context(contextID);
}

ActivityRow::BarColor ActivityRow::contextColor(std::int64_t contextID, Lane lane) const
{
    if (lane == Lane::all)
        return BarColor::context(ContextTimeline::colorIndex(contextID, layout_));
    return ContextTimeline::isUnproductive(contextID, layout_) ? BarColor::unproductive() : BarColor::productive();
}

std::optional<ActivityRow::BarStyle> ActivityRow::style(const DayContextLayout::Mark& mark, Lane lane) const
{
    if (mark.contextID && !isFolded(*mark.contextID, lane)) {
        const bool hatched = lane == Lane::all && ContextTimeline::isUnproductive(*mark.contextID, layout_);
        return BarStyle { contextColor(*mark.contextID, lane), 1, hatched };
    }
    if (lane == Lane::productivity)
        return std::nullopt;
    const bool selected = selection_ == ContextSelection::activity(mark.id);
    return BarStyle { BarColor::gray(), selected ? 1 : faintOpacity, false };
}

Rect ActivityRow::frame(double x0, double x1, Lane lane) const
{
    return { x0, laneTop(lane), drawnBarWidth(x0, x1), barHeight };
}

std::vector<ActivityRow::Bar> ActivityRow::bars(Lane lane) const
{
    // Marks without a look still end the run before them.
    const auto runs = BarRuns::merge(
        layout_.activity, [](const auto& mark) { return mark.x0; }, [](const auto& mark) { return mark.x1; },
        [&](const auto& mark) { return style(mark, lane); }, mergeGap);
    std::vector<Bar> bars;
    for (const auto& run : runs) {
        if (run.style)
            bars.push_back({ frame(run.x0, run.x1, lane), *run.style });
    }
    return bars;
}

std::vector<ActivityRow::Outline> ActivityRow::outlines(Lane lane) const
{
    std::vector<Outline> outlines;
    for (const auto& mark : layout_.provisionalActivity) {
        const BarColor color = isFolded(mark.contextID, lane) ? BarColor::gray() : contextColor(mark.contextID, lane);
        outlines.push_back({ mark.id, frame(mark.x0, mark.x1, lane), color });
    }
    return outlines;
}

ActivityRow::Click ActivityRow::selecting(std::int64_t contextID) const
{
    return { ContextSelection::context(contextID), closedContextIDs_.contains(contextID) };
}

ActivityRow::Click ActivityRow::click(Point point) const
{
    const auto x0 = [](const auto& mark) { return mark.x0; };
    const auto x1 = [](const auto& mark) { return mark.x1; };
    std::vector<DayContextLayout::Mark> candidates;
    for (const auto& mark : layout_.activity) {
        if (point.y < laneTop(Lane::productivity) || mark.contextID)
            candidates.push_back(mark);
    }
    const auto mark = nearestBar(candidates, x0, x1, point.x);
    const auto provisional = nearestBar(layout_.provisionalActivity, x0, x1, point.x);
    if (provisional && (!mark || provisional->distance < mark->distance))
        return selecting(provisional->item->contextID);
    if (!mark)
        return {};
    if (!mark->item->contextID)
        return { ContextSelection::activity(mark->item->id), false };
    return selecting(*mark->item->contextID);
}

} // namespace quorvel
