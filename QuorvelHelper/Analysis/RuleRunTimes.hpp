#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"

namespace quorvel {

// When each rule last ran in this process, for the rests of the analysis and the quick judge.
// Any thread may use it.
class RuleRunTimes {
public:
    // The helper's one table.
    static std::shared_ptr<RuleRunTimes> shared();

    // None when the rule has not run since the helper started.
    std::optional<Date> lastRun(std::string_view rule) const;
    void setLastRun(Date time, std::string_view rule);

private:
    mutable std::mutex mutex_;
    std::map<std::string, Date, std::less<>> times_;
};

} // namespace quorvel
