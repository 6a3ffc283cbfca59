#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Foundation/Date.hpp"

namespace quorvel {

namespace SessionGap {

// A new session starts when there is no earlier session time, or when the pause since it is
// longer than `gap` seconds.
bool startsNewSession(std::optional<Date> previousEnd, Date start, double gap);

} // namespace SessionGap

namespace SessionAssignment {

// One new activity of a context, in time order.
struct Activity {
    Date start;
    Date end;
    bool wantsNew = false; // the activity must begin a new session

    friend bool operator==(const Activity&, const Activity&) = default;
};

// Where an activity goes: the context's existing session, or the n-th (from 0) session that
// this assignment creates.
class Target {
public:
    static constexpr Target continued() { return Target(-1); }
    static constexpr Target newSession(int number) { return Target(number); }

    constexpr bool isContinued() const { return number_ < 0; }
    // The number of the new session; none for `continued`.
    constexpr std::optional<int> newSessionNumber() const
    {
        return number_ < 0 ? std::nullopt : std::optional<int>(number_);
    }

    friend constexpr bool operator==(Target, Target) = default;

private:
    constexpr explicit Target(int number)
        : number_(number)
    {
    }
    int number_;
};

// One target per activity. Activities join the existing session (`continued`) until the first
// break: the first activity when it may not continue, an activity that wants a new session, or
// a pause longer than `gap` after the latest end so far. After a break they share a new session
// until the next one.
std::vector<Target> assign(
    std::span<const Activity> activities, std::optional<Date> lastEnd, bool canContinue, double gap);

} // namespace SessionAssignment

} // namespace quorvel
