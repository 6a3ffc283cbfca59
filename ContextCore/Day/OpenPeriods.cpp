#include "ContextCore/Day/OpenPeriods.hpp"

#include <algorithm>

namespace quorvel::OpenPeriods {

std::vector<std::vector<std::size_t>> groups(std::span<const TimeSpan> spans, std::span<const Date> closedAt)
{
    std::vector<std::vector<std::size_t>> result;
    std::optional<Date> lastEnd;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const TimeSpan& span = spans[index];
        const bool closedBefore = lastEnd && std::any_of(closedAt.begin(), closedAt.end(), [&](Date closed) {
            return *lastEnd <= closed && closed <= span.start;
        });
        if (!lastEnd || closedBefore)
            result.push_back({ index });
        else
            result.back().push_back(index);
        lastEnd = lastEnd ? std::max(*lastEnd, span.end) : span.end;
    }
    return result;
}

TimeSpan period(Date start, std::optional<Date> end, std::optional<Date> fallbackEnd)
{
    const Date until = end ? *end : fallbackEnd.value_or(start);
    return { start, std::max(start, until) };
}

} // namespace quorvel::OpenPeriods
