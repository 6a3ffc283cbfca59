#pragma once

#include <string>
#include <vector>

namespace quorvel {

// A candidate context of the link rule, under its short key; every member is always written.
struct LinkContextView {
    std::string id;
    std::string productivity; // "productive" or "unproductive"
    std::string name;
    std::string about;
    std::string status; // "open" or "closed"
    std::string latest;
    std::vector<std::string> clues;
    std::vector<std::string> recent; // "recent_activities"
    std::string lastActive; // "last_active", see linkTimeText
    std::string project; // a project key, or empty
    bool projectFixed = false;
    bool userCreated = false;

    friend bool operator==(const LinkContextView&, const LinkContextView&) = default;
};

} // namespace quorvel
