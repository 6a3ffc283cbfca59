#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// One context as the split rule is shown it: its current session (written as null when it has
// none), whether the first new activity must open a new session, and the new activities.
struct SplitInput {
    struct Session {
        std::string name;
        std::vector<std::string> recentActivities; // "HH:MM:SS text", oldest first

        friend bool operator==(const Session&, const Session&) = default;
    };
    struct Activity {
        std::string activityID;
        std::string start; // "HH:MM:SS"
        std::string text;

        friend bool operator==(const Activity&, const Activity&) = default;
    };

    std::string contextID;
    std::string contextName;
    std::optional<Session> currentSession;
    bool mustStartNew = false;
    std::vector<Activity> newActivities;

    friend bool operator==(const SplitInput&, const SplitInput&) = default;
};

} // namespace quorvel
