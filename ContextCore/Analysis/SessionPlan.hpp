#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ContextCore/Analysis/PlanContextRef.hpp"

namespace quorvel {

// The session split of one context: sessions to create, which activity goes into which session,
// and sessions to rename. Inside a BatchPlan it may name the batch's own activities by position.
struct SessionPlan {
    struct NewSession {
        std::string name;
        std::string reason; // why a new session starts here

        friend bool operator==(const NewSession&, const NewSession&) = default;
    };

    // An activity of the enclosing batch plan by position, or a stored activity by id.
    struct ActivityRef {
        struct Planned {
            std::size_t index = 0;

            friend auto operator<=>(const Planned&, const Planned&) = default;
        };
        struct Stored {
            std::int64_t id = 0;

            friend auto operator<=>(const Stored&, const Stored&) = default;
        };

        std::variant<Planned, Stored> value;

        static ActivityRef planned(std::size_t index) { return { Planned { index } }; }
        static ActivityRef stored(std::int64_t id) { return { Stored { id } }; }

        friend auto operator<=>(const ActivityRef&, const ActivityRef&) = default;
    };

    // A stored session by id, or one of `newSessions` by position.
    struct Target {
        struct Existing {
            std::int64_t id = 0;

            friend auto operator<=>(const Existing&, const Existing&) = default;
        };
        struct New {
            std::size_t index = 0;

            friend auto operator<=>(const New&, const New&) = default;
        };

        std::variant<Existing, New> value;

        static Target existing(std::int64_t id) { return { Existing { id } }; }
        static Target newSession(std::size_t index) { return { New { index } }; }

        friend auto operator<=>(const Target&, const Target&) = default;
    };

    struct Assignment {
        ActivityRef activity;
        Target target;

        friend bool operator==(const Assignment&, const Assignment&) = default;
    };

    PlanContextRef context;
    std::vector<NewSession> newSessions;
    std::vector<Assignment> assignments;
    std::map<std::int64_t, std::string> renamed; // stored session id -> new name

    friend bool operator==(const SessionPlan&, const SessionPlan&) = default;
};

} // namespace quorvel

template <> struct std::hash<quorvel::SessionPlan::ActivityRef> {
    std::size_t operator()(const quorvel::SessionPlan::ActivityRef& ref) const
    {
        using Ref = quorvel::SessionPlan::ActivityRef;
        if (const auto* planned = std::get_if<Ref::Planned>(&ref.value))
            return quorvel::hashCase(0, std::hash<std::size_t> {}(planned->index));
        return quorvel::hashCase(1, std::hash<std::int64_t> {}(std::get<Ref::Stored>(ref.value).id));
    }
};

template <> struct std::hash<quorvel::SessionPlan::Target> {
    std::size_t operator()(const quorvel::SessionPlan::Target& target) const
    {
        using Target = quorvel::SessionPlan::Target;
        if (const auto* existing = std::get_if<Target::Existing>(&target.value))
            return quorvel::hashCase(0, std::hash<std::int64_t> {}(existing->id));
        return quorvel::hashCase(1, std::hash<std::size_t> {}(std::get<Target::New>(target.value).index));
    }
};
