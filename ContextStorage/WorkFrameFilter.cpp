#include "ContextStorage/WorkFrameFilter.hpp"

#include <string>

#include "ContextCore/Quick/QuickTrigger.hpp"

namespace quorvel::WorkFrameFilter {

const std::vector<SQLiteConnection::Value>& values()
{
    static const std::vector<SQLiteConnection::Value> ownApps {
        std::string(QuickTrigger::appBundleID),
        std::string(QuickTrigger::appBundleID) + ".*",
    };
    return ownApps;
}

} // namespace quorvel::WorkFrameFilter
