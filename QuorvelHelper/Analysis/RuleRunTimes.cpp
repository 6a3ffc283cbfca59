#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"

namespace quorvel {

std::shared_ptr<RuleRunTimes> RuleRunTimes::shared()
{
    static const auto times = std::make_shared<RuleRunTimes>();
    return times;
}

std::optional<Date> RuleRunTimes::lastRun(std::string_view rule) const
{
    const std::scoped_lock lock(mutex_);
    const auto found = times_.find(rule);
    return found == times_.end() ? std::nullopt : std::optional(found->second);
}

void RuleRunTimes::setLastRun(Date time, std::string_view rule)
{
    const std::scoped_lock lock(mutex_);
    times_.insert_or_assign(std::string(rule), time);
}

} // namespace quorvel
