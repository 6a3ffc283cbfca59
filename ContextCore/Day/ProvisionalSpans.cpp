#include "ContextCore/Day/ProvisionalSpans.hpp"

#include <algorithm>

namespace quorvel::ProvisionalSpans {

std::vector<ProvisionalPiece> pieces(std::span<const QuickJudgmentPoint> points, std::optional<Date> analyzedUntil,
    std::optional<Date> latestFrame, std::span<const DateInterval> recorded, DateInterval window)
{
    const Date floor = analyzedUntil ? std::max(window.start, *analyzedUntil) : window.start;
    std::vector<ProvisionalPiece> result;
    for (std::size_t index = 0; index < points.size(); ++index) {
        const QuickJudgmentPoint& point = points[index];
        if (!point.contextID)
            continue;
        Date end = index + 1 < points.size() ? points[index + 1].time : latestFrame.value_or(point.time);
        end = std::max(point.time, end);
        const Date start = std::max(floor, point.time);
        end = std::min(window.end, end);
        if (!(end > start))
            continue;
        for (const DateInterval& interval : recorded) {
            if (!(interval.end > start && interval.start < end))
                continue;
            const Date pieceStart = std::max(interval.start, start);
            const Date pieceEnd = std::min(interval.end, end);
            if (!(pieceEnd > pieceStart))
                continue;
            if (!result.empty() && result.back().contextID == *point.contextID
                && result.back().span.end >= pieceStart) {
                result.back().span.end = std::max(pieceEnd, result.back().span.end);
            } else {
                result.push_back({ *point.contextID, { pieceStart, pieceEnd } });
            }
        }
    }
    return result;
}

} // namespace quorvel::ProvisionalSpans
