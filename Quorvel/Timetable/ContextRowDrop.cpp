#include "Quorvel/Timetable/ContextRowDrop.hpp"

#include <algorithm>

#include "AppSupport/Relay/ProcessRelay.hpp"

namespace quorvel {

std::optional<std::int64_t> ContextRowDrop::targetID(const Geometry& geometry, Point location) const
{
    if (!geometry.placement || location.y < std::max(0.0, geometry.origin.y) + geometry.topHeight)
        return std::nullopt;
    const double y = location.y - geometry.topHeight;
    for (const auto& placed : geometry.placement->rows) {
        if (y < placed.y || y >= placed.y + ContextRowPlacement::rowHeight)
            continue;
        if (placed.id() == drag_.source)
            return std::nullopt;
        return placed.id();
    }
    return std::nullopt;
}

bool ContextRowDrop::update(const Geometry& geometry, Point location, bool isSheetOpen)
{
    if (isSheetOpen || !drag_.source)
        return false;
    const auto target = targetID(geometry, location);
    drag_.isActive = true;
    drag_.target = target;
    return target.has_value();
}

void ContextRowDrop::exit()
{
    drag_.target.reset();
    drag_.isActive = false;
}

std::optional<std::pair<std::int64_t, std::int64_t>> ContextRowDrop::perform(
    const Geometry& geometry, Point location, std::optional<std::string_view> text)
{
    const auto source = drag_.source;
    const auto target = targetID(geometry, location);
    drag_ = {};
    if (!source || !target || !text)
        return std::nullopt;
    // The same digits the relay accepts for a context id: an optional sign, nothing else.
    if (ProcessRelay::contextID(*text) != source)
        return std::nullopt;
    return std::pair { *source, *target };
}

} // namespace quorvel
