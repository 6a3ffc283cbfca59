#pragma once

#include <span>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"

namespace quorvel::SegmentBatching {

// One recorded video segment that no analysis batch holds yet.
struct Segment {
    std::string path;
    Date firstFrame;
    Date lastFrame;
    int frameCount = 0;

    friend bool operator==(const Segment&, const Segment&) = default;
};

using Batch = std::vector<Segment>;

// Consecutive segments (in time order) with pauses of at most 120 s, a batch taking segments
// while it holds under a minute of frames. Every segment lands in exactly one batch, in order.
std::vector<Batch> batches(std::span<const Segment> segments, double frameInterval);

// The batch holds under 60 s of recorded frames.
bool isUnderMinute(std::span<const Segment> batch, double frameInterval);

// The batch is not empty and `firstFrame` lies 0 to 120 s (both included) after its last
// segment's last frame.
bool canAppend(std::span<const Segment> batch, Date firstFrame);

} // namespace quorvel::SegmentBatching
