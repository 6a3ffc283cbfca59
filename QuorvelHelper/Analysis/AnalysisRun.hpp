#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Analysis/BatchPlan.hpp"
#include "ContextCore/Analysis/SegmentBatching.hpp"
#include "ContextCore/Rules/RuleTrigger.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Uuid.hpp"

namespace quorvel {

// A rule run waiting in the analysis actor: which rule, why, which rule's start or finish caused
// it, and the caller waiting for it to have run.
struct AnalysisFire {
    std::string rule;
    RuleTriggerKind kind = RuleTriggerKind::manual;
    std::optional<std::string> parent;
    std::optional<Uuid> waiter;

    // The same fire, whoever waits for it.
    bool isSame(const AnalysisFire& other) const
    {
        return rule == other.rule && kind == other.kind && parent == other.parent;
    }

    bool operator==(const AnalysisFire&) const = default;
};

struct AnalysisRun;

// Consecutive recorded segments waiting for their recording run.
struct AnalysisBatch {
    std::vector<SegmentBatching::Segment> segments; // oldest first, never empty
    bool isRetry = false; // repeats an analysis that failed
    Date readyAt; // when it was queued
    // Its run, analysed but not saved for want of room: saved as it is once there is room.
    std::shared_ptr<AnalysisRun> unsaved;

    bool operator==(const AnalysisBatch&) const = default;
};

// One run of a rule chain, shared by the chain members that work on it: the passes read and fill
// it while it runs.
struct AnalysisRun {
    std::string top; // the rule heading the run
    RuleTriggerKind kind = RuleTriggerKind::manual;
    Date measure; // the other rules' rest is judged against it and recorded as their last run
    Date restMeasure; // the top rule's rest is judged against it
    bool ignoresRest = false; // the top rule runs while it rests
    bool recordsRun = true; // the top rule's run time is recorded too
    std::optional<AnalysisBatch> batch;
    std::optional<BatchPlan> plan; // saved after a batch run
    std::vector<std::int64_t> resplit; // contexts whose sessions are to be split again
    bool logged = false; // the recording pass ran
    bool failed = false; // a pass failed, or saving the result did
    std::vector<AnalysisFire> afterSave; // fires to queue once the plan is saved
};

// The runs of one analysis by chain slot: 0 is the root run.
struct AnalysisRuns {
    std::map<std::int64_t, std::shared_ptr<AnalysisRun>> states;
    bool unavailable = false; // a rule of the chain found no usable model
};

} // namespace quorvel
