#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/HostRecord.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// Which hosts of a loaded day still need a site icon, and the icon fetcher's memory of the hosts
// it has tried during this run. Pure logic.
namespace SiteIconTargets {

// A week: how long a stored check and an attempt in memory hold back the next try.
inline constexpr double retryInterval = 604800;

struct Host {
    std::int64_t id = 0;
    std::string name;

    friend bool operator==(const Host&, const Host&) = default;
};

// The hosts without an icon whose last check (if any) lies at least a week back and whose name
// `isWanted` accepts (asked only for hosts that pass the first two tests), ascending by id.
std::vector<Host> hosts(const std::map<std::int64_t, HostRecord>& hosts, Date now,
    const std::function<bool(std::string_view name)>& isWanted);

// The fetcher's attempts, in memory only.
class Attempts {
public:
    // The hosts not attempted within the last week, in the given order; records them as attempted now.
    std::vector<Host> take(const std::vector<Host>& hosts, Date now);
    // Lets the host be attempted again at once (its fetch could not run or failed).
    void forget(std::int64_t hostID);

private:
    std::map<std::int64_t, Date> attempted_;
};

} // namespace SiteIconTargets

} // namespace quorvel
