#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ContextCore/Day/OpenCloseCounts.hpp"

namespace quorvel {

class UserDefaults;

// Which productivities a card of the statistics page shows, kept in the main app's own settings
// as "productive", "unproductive" or "both"; anything else reads as productive.
class StatsProductivityChoice {
public:
    static constexpr std::string_view openCloseKey = "statsOpenCloseProductivity";
    static constexpr std::string_view cumulativeKey = "statsCumulativeProductivity";

    StatsProductivityChoice(std::shared_ptr<UserDefaults> defaults, std::string_view key);

    OpenCloseCounts::Selection selection() const;
    // Stores the choice at once.
    void set(OpenCloseCounts::Selection selection);

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::string key_;
};

} // namespace quorvel
