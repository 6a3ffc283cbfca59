#include "ContextCore/Analysis/SegmentBatching.hpp"

namespace quorvel::SegmentBatching {

namespace {

constexpr double largestPause = 120;
constexpr double batchSeconds = 60;

} // namespace

bool isUnderMinute(std::span<const Segment> batch, double frameInterval)
{
    double seconds = 0;
    for (const Segment& segment : batch)
        seconds += segment.frameCount * frameInterval;
    return seconds < batchSeconds;
}

bool canAppend(std::span<const Segment> batch, Date firstFrame)
{
    if (batch.empty())
        return false;
    const double pause = firstFrame.secondsSince(batch.back().lastFrame);
    return pause >= 0 && pause <= largestPause;
}

std::vector<Batch> batches(std::span<const Segment> segments, double frameInterval)
{
    std::vector<Batch> result;
    for (const Segment& segment : segments) {
        if (!result.empty() && isUnderMinute(result.back(), frameInterval)
            && canAppend(result.back(), segment.firstFrame))
            result.back().push_back(segment);
        else
            result.push_back({ segment });
    }
    return result;
}

} // namespace quorvel::SegmentBatching
