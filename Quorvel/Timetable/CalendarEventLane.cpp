#include "Quorvel/Timetable/CalendarEventLane.hpp"

#include <algorithm>

namespace quorvel::CalendarEventLane {

Rect Block::frame() const
{
    const double width = std::max(0.0, 2 * (span.end - span.start) - 1);
    return { 2 * span.start, rowPitch * placement.column + 2, width, blockHeight };
}

std::vector<Block> blocks(std::span<const CalendarEvent> events, Date dayStart, Date dayEnd)
{
    const double dayMinutes = std::max(0.0, dayEnd.secondsSince(dayStart) / 60);
    const auto clamp = [dayMinutes](double minutes) { return std::clamp(minutes, 0.0, dayMinutes); };
    std::vector<EventColumns::Span> spans;
    spans.reserve(events.size());
    for (const CalendarEvent& event : events) {
        const double start = clamp(event.start.secondsSince(dayStart) / 60);
        const double end = clamp(event.end.secondsSince(dayStart) / 60);
        spans.push_back({ start, std::min(dayMinutes, std::max(end, start + minimumMinutes)) });
    }
    const std::vector<EventColumns::Placement> placements = EventColumns::placements(spans);
    std::vector<Block> result;
    result.reserve(events.size());
    for (std::size_t index = 0; index < events.size(); ++index)
        result.push_back({ &events[index], spans[index], placements[index] });
    return result;
}

double height(std::span<const Block> blocks)
{
    int rows = 1;
    for (const Block& block : blocks)
        rows = std::max(rows, block.placement.columnCount);
    return rows >= 2 ? rowPitch * rows + 4 : singleRowHeight;
}

double height(std::span<const CalendarEvent> events, Date dayStart, Date dayEnd)
{
    return height(blocks(events, dayStart, dayEnd));
}

double allDayLaneHeight(std::size_t count)
{
    const double n = static_cast<double>(count);
    return std::max(allDayMinimumHeight, 4 + allDayBlockHeight * n + allDaySpacing * std::max(n - 1, 0.0));
}

double allDayBlockY(std::size_t index)
{
    return 2 + (allDayBlockHeight + allDaySpacing) * static_cast<double>(index);
}

} // namespace quorvel::CalendarEventLane
