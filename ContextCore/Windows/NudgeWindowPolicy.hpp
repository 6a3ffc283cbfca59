#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// The decision behind the helper's nudge window.
namespace NudgeWindowPolicy {

// The current unproductive streak: the time of the oldest judgment of the unbroken run of
// judgments in unproductive contexts, and the seconds recorded since then.
struct Streak {
    Date start;
    double recorded = 0;

    friend bool operator==(const Streak&, const Streak&) = default;
};

} // namespace NudgeWindowPolicy

} // namespace quorvel
