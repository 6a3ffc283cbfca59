#pragma once

#include <string>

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

} // namespace quorvel::SegmentBatching
