#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Analysis/ConsolidationPlan.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Rules/PromptKeys.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

struct RuleAnswer;

// The consolidation pass: the contexts the model may change (targets) with their recent
// activities, the contexts it sees for comparison only, the recent activities without a context,
// and which targets it may close, all under short keys ("c1"..., "a1"...); then the model's
// answer turned into a plan of row ids. Unknown keys and changes the request does not allow are
// dropped item by item.
struct ConsolidationRequest {
    static constexpr std::size_t sentPerTarget = 60;
    static constexpr std::size_t compareLimit = 40;
    static constexpr std::size_t othersLimit = 120;

    struct SentActivity {
        std::string key; // "a" and its position among all sent activities
        ActivityRecord record;

        friend bool operator==(const SentActivity&, const SentActivity&) = default;
    };

    struct Target {
        ContextRecord context;
        std::vector<ActivityRecord> activities; // those after the cut-off, in the caller's order
        std::vector<SentActivity> sent; // the last 60 of them

        friend bool operator==(const Target&, const Target&) = default;
    };

    // A context's project as the request shows it: its key, and whether the model may not change it.
    struct ProjectLine {
        std::string key; // empty when the project has no key or there is none
        bool isFixed = false;

        friend bool operator==(const ProjectLine&, const ProjectLine&) = default;
    };

    // The consolidation answer in its own JSON form: {"merges", "renames", "moves", "projects",
    // "closes"}, every key of every item required, all values strings except "merge_ids".
    struct Output {
        struct Merge {
            std::string keepID;
            std::vector<std::string> mergeIDs;
            std::string name;
            std::string about;
            std::string reason;

            friend bool operator==(const Merge&, const Merge&) = default;
        };
        struct Rename {
            std::string contextID;
            std::string name;
            std::string about;

            friend bool operator==(const Rename&, const Rename&) = default;
        };
        struct Move {
            std::string activityID;
            std::string to; // a context key or "other"
            std::string reason;

            friend bool operator==(const Move&, const Move&) = default;
        };
        struct ProjectChange {
            std::string contextID;
            std::string to; // a project key or "none"
            std::string reason;

            friend bool operator==(const ProjectChange&, const ProjectChange&) = default;
        };
        struct Close {
            std::string contextID;
            std::string endedActivity;
            std::string reason;

            friend bool operator==(const Close&, const Close&) = default;
        };

        std::vector<Merge> merges;
        std::vector<Rename> renames;
        std::vector<Move> moves;
        std::vector<ProjectChange> projects;
        std::vector<Close> closes;

        // Throws JsonError.
        static Output fromJson(const Json& json, const std::string& path = "consolidation answer");

        friend bool operator==(const Output&, const Output&) = default;
    };

    std::vector<Target> targets;
    std::vector<ContextRecord> compare; // never a target; at most 40
    std::vector<SentActivity> others; // without a context, after the cut-off; at most 120
    PromptKeys contextKeys; // the targets, then the comparison contexts
    std::set<std::int64_t> closable; // targets a close may name
    PromptKeys activityKeys; // every sent activity
    PromptKeys projects;

    // `targets` pairs each target context with its activities; activities starting at or before
    // `since` are left out. `currentID` is the current context, which may not be closed.
    ConsolidationRequest(std::span<const std::pair<ContextRecord, std::vector<ActivityRecord>>> targets, Date since,
        std::span<const ContextRecord> recent, std::span<const ActivityRecord> unlinked,
        std::optional<std::int64_t> currentID, PromptKeys projects);

    ProjectLine project(const ContextRecord& context) const;
    // Some activity was sent under a key.
    bool hasActivities() const;

    // The output resolved through the request's keys; the plan's latest steps are empty.
    ConsolidationPlan plan(const Output& output) const;
    // A consolidation rule's answer: its merges, renames, moves, project changes and closes as
    // above, and the latest steps of every context the request showed.
    ConsolidationPlan plan(const RuleAnswer& answer) const;
};

} // namespace quorvel
