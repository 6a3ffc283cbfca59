#include "ContextCore/Day/AwayTime.hpp"

#include <utility>

namespace quorvel {

void AwayTime::begin(Reason reason, Date time)
{
    if (reasons.empty())
        since = time;
    reasons.insert(reason);
}

std::optional<double> AwayTime::end(Reason reason, Date time)
{
    if (reasons.erase(reason) == 0 || !reasons.empty())
        return std::nullopt;
    return endAll(time);
}

std::optional<double> AwayTime::endAll(Date time)
{
    reasons.clear();
    const std::optional<Date> began = std::exchange(since, std::nullopt);
    if (!began)
        return std::nullopt;
    return time.secondsSince(*began);
}

bool AwayTime::isBack(std::optional<double> idleSeconds, bool isLocked, Date now) const
{
    return since && idleSeconds && !isLocked && *idleSeconds < 60 && now.secondsSince(*since) > *idleSeconds + 10;
}

} // namespace quorvel
