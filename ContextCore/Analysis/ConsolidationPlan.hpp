#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// What one consolidation pass decided, by row id; the store applies it in one transaction.
struct ConsolidationPlan {
    struct Merge {
        std::int64_t keep = 0; // survives
        std::vector<std::int64_t> merged; // folded into `keep`
        std::string name; // proposed for the kept context
        std::string about;

        friend bool operator==(const Merge&, const Merge&) = default;
    };
    struct Rename {
        std::int64_t contextID = 0;
        std::string name;
        std::string about;

        friend bool operator==(const Rename&, const Rename&) = default;
    };
    struct Move {
        std::int64_t activityID = 0;
        std::optional<std::int64_t> contextID; // none takes the activity out of every context

        friend bool operator==(const Move&, const Move&) = default;
    };
    struct ProjectChange {
        std::int64_t contextID = 0;
        std::optional<std::int64_t> projectID; // none removes the project

        friend bool operator==(const ProjectChange&, const ProjectChange&) = default;
    };
    struct Close {
        std::int64_t contextID = 0;
        std::int64_t activityID = 0; // the activity with which the context's work ended

        friend bool operator==(const Close&, const Close&) = default;
    };
    struct Latest {
        std::int64_t contextID = 0;
        std::string latest;

        friend bool operator==(const Latest&, const Latest&) = default;
    };

    std::vector<Merge> merges;
    std::vector<Rename> renames;
    std::vector<Move> moves;
    std::vector<ProjectChange> projectChanges;
    std::vector<Close> closes;
    std::vector<Latest> latests;

    friend bool operator==(const ConsolidationPlan&, const ConsolidationPlan&) = default;
};

} // namespace quorvel
