#include "ContextCore/Day/EventColumns.hpp"

#include <algorithm>
#include <limits>
#include <numeric>

namespace quorvel::EventColumns {

std::vector<Placement> placements(std::span<const Span> spans)
{
    std::vector<Placement> result(spans.size());
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_sort(order.begin(), order.end(), [&](std::size_t first, std::size_t second) {
        if (spans[first].start != spans[second].start)
            return spans[first].start < spans[second].start;
        return spans[first].end > spans[second].end;
    });

    std::vector<std::size_t> group;
    std::vector<double> columnEnds;
    double groupEnd = -std::numeric_limits<double>::infinity();
    const auto closeGroup = [&] {
        for (const std::size_t member : group)
            result[member].columnCount = static_cast<int>(columnEnds.size());
        group.clear();
        columnEnds.clear();
    };
    for (const std::size_t index : order) {
        const Span& span = spans[index];
        if (span.start >= groupEnd)
            closeGroup();
        const auto free = std::find_if(columnEnds.begin(), columnEnds.end(), [&](double end) { return end <= span.start; });
        if (free != columnEnds.end()) {
            result[index].column = static_cast<int>(free - columnEnds.begin());
            *free = span.end;
        } else {
            result[index].column = static_cast<int>(columnEnds.size());
            columnEnds.push_back(span.end);
        }
        group.push_back(index);
        groupEnd = std::max(groupEnd, span.end);
    }
    closeGroup();
    return result;
}

} // namespace quorvel::EventColumns
