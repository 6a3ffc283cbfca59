#include "ContextCore/Day/SiteIconTargets.hpp"

namespace quorvel::SiteIconTargets {

namespace {

bool isWithinRetryInterval(Date time, Date now)
{
    return now.secondsSince(time) < retryInterval;
}

} // namespace

std::vector<Host> hosts(const std::map<std::int64_t, HostRecord>& hosts, Date now,
    const std::function<bool(std::string_view name)>& isWanted)
{
    std::vector<Host> targets; // the map's order is ascending by id
    for (const auto& [id, host] : hosts) {
        if (host.icon)
            continue;
        if (host.iconCheckedAt && isWithinRetryInterval(*host.iconCheckedAt, now))
            continue;
        if (!isWanted(host.name))
            continue;
        targets.push_back({ id, host.name });
    }
    return targets;
}

std::vector<Host> Attempts::take(const std::vector<Host>& hosts, Date now)
{
    std::vector<Host> taken;
    for (const Host& host : hosts) {
        const auto attempt = attempted_.find(host.id);
        if (attempt != attempted_.end() && isWithinRetryInterval(attempt->second, now))
            continue;
        attempted_[host.id] = now;
        taken.push_back(host);
    }
    return taken;
}

void Attempts::forget(std::int64_t hostID)
{
    attempted_.erase(hostID);
}

} // namespace quorvel::SiteIconTargets
