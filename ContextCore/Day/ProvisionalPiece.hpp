#pragma once

#include <cstdint>

#include "ContextCore/Records/TimeSpan.hpp"

namespace quorvel {

// Provisional time of one context: recorded time that quick judgments gave it before the batch
// analysis turned the time into activities.
struct ProvisionalPiece {
    std::int64_t contextID = 0;
    TimeSpan span;

    friend bool operator==(const ProvisionalPiece&, const ProvisionalPiece&) = default;
};

} // namespace quorvel
