#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// What a context looked like when the user flagged it (or one of its sessions), kept with the
// flag so the models can be shown what was wrong after the context has changed.
struct ContextFlagSnapshot {
    struct Session {
        std::string name;
        Date start;
        Date end;
        std::string boundaryReason; // why the session was cut there

        friend bool operator==(const Session&, const Session&) = default;
    };

    struct Activity {
        Date start;
        Date end;
        std::string app;
        std::string text;
        std::vector<std::string> clues;
        std::string linkReason; // why the activity was linked to its context
        std::string sessionName; // the session that held it

        Activity() = default;
        Activity(Date start, Date end, std::string app, std::string text, std::vector<std::string> clues,
            std::string linkReason, std::string sessionName);
        Activity(const ActivityRecord& activity, std::string sessionName);

        friend bool operator==(const Activity&, const Activity&) = default;
    };

    std::string contextName;
    std::string contextAbout;
    std::string productivity; // the context's productivity as its raw value
    std::string projectName; // empty without a project
    std::vector<Session> sessions;
    std::vector<Activity> activities;

    // Compact JSON with every key, keys sorted, slashes unescaped, times as seconds since 1970;
    // "{}" when it cannot be written.
    std::string json() const;
    // Missing or null keys read as empty texts and lists, and times as the distant past; unknown
    // keys are ignored. Anything else that does not read gives the empty snapshot.
    static ContextFlagSnapshot decode(std::string_view text);

    friend bool operator==(const ContextFlagSnapshot&, const ContextFlagSnapshot&) = default;
};

} // namespace quorvel
