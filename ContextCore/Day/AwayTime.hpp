#pragma once

#include <optional>
#include <set>

#include "Foundation/Date.hpp"

namespace quorvel {

// One away period: it begins with the first reason that keeps the user away and ends with the
// last. `since` is set exactly while `reasons` is not empty.
struct AwayTime {
    enum class Reason { inactive, sleep, screenLock, screenSaver, displaySleep };

    std::set<Reason> reasons;
    std::optional<Date> since;

    // Adds the reason; the period begins at `time` when none held.
    void begin(Reason reason, Date time);
    // Removes the reason. When it was the last one, the period ends and its length is returned;
    // nothing when the reason was not held or others remain.
    std::optional<double> end(Reason reason, Date time);
    // Ends the period at once; its length, or nothing when the user was not away.
    std::optional<double> endAll(Date time);
    // Whether input shows that the user is back at the desk: away, screen unlocked, the last input
    // under 60 s ago and more than 10 s after the period began.
    bool isBack(std::optional<double> idleSeconds, bool isLocked, Date now) const;

    friend bool operator==(const AwayTime&, const AwayTime&) = default;
};

} // namespace quorvel
