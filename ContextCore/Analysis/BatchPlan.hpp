#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Analysis/ConsolidationPlan.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Analysis/PlanContextRef.hpp"
#include "ContextCore/Analysis/SegmentBatching.hpp"
#include "ContextCore/Analysis/SessionPlan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// What the analysis passes decided for one batch of recording: its activities, the contexts to
// create, which context each activity belongs to, updates, renames and session splits. The
// store applies it in one transaction. Only new-context references keep a key, as a name inside
// the plan; every prompt key is resolved before a plan is made.
struct BatchPlan {
    using ContextRef = PlanContextRef;

    struct NewContext {
        std::string key; // unique within the plan ("n1")
        ContextProductivity productivity = ContextProductivity::productive;
        std::string name;
        std::string about;

        friend bool operator==(const NewContext&, const NewContext&) = default;
    };

    struct Activity {
        Date start;
        Date end;
        std::string app;
        std::string text;
        std::vector<std::string> clues;
        std::optional<ContextRef> context; // none: the activity belongs to no context
        std::string linkReason; // empty when not linked

        friend bool operator==(const Activity&, const Activity&) = default;
    };

    struct ContextUpdate {
        ContextRef context;
        std::optional<std::string> latest; // none leaves the latest step
        bool isDone = false; // the work is finished: close the context
        std::optional<std::int64_t> projectID; // none leaves the project
        std::optional<std::size_t> returnActivityIndex; // into `activities`; none leaves the return point

        friend bool operator==(const ContextUpdate&, const ContextUpdate&) = default;
    };

    std::vector<SegmentBatching::Segment> segments;
    Date start;
    Date end;
    std::vector<NewContext> newContexts;
    std::vector<Activity> activities;
    std::vector<ContextUpdate> updates;
    std::vector<ConsolidationPlan::Rename> renames;
    std::vector<SessionPlan> sessions;

    friend bool operator==(const BatchPlan&, const BatchPlan&) = default;
};

} // namespace quorvel
