#include "ContextCore/Analysis/SessionAssignment.hpp"

#include <algorithm>

namespace quorvel {

bool SessionGap::startsNewSession(std::optional<Date> previousEnd, Date start, double gap)
{
    return !previousEnd || start.secondsSince(*previousEnd) > gap;
}

std::vector<SessionAssignment::Target> SessionAssignment::assign(
    std::span<const Activity> activities, std::optional<Date> lastEnd, bool canContinue, double gap)
{
    std::vector<Target> targets;
    targets.reserve(activities.size());
    int nextNumber = 0;
    std::optional<Date> latestEnd = lastEnd;
    Target current = Target::continued();
    for (std::size_t index = 0; index < activities.size(); ++index) {
        const Activity& activity = activities[index];
        const bool breaks = (index == 0 && !canContinue) || activity.wantsNew
            || (latestEnd && activity.start.secondsSince(*latestEnd) > gap);
        if (breaks)
            current = Target::newSession(nextNumber++);
        targets.push_back(current);
        latestEnd = latestEnd ? std::max(*latestEnd, activity.end) : activity.end;
    }
    return targets;
}

} // namespace quorvel
