#pragma once

#include <cstdint>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Analysis/BatchPlan.hpp"
#include "ContextCore/Analysis/SessionPlan.hpp"
#include "ContextCore/Rules/ContextRule.hpp"
#include "Foundation/CancellationToken.hpp"

namespace quorvel {

struct AnalysisRun;

// The AI passes a rule chain runs, one per rule target; the analysis actor awaits them on its
// own executor, one at a time. A pass that cannot reach a model throws ModelGatewayError (or
// Cancelled); any other failure is an ordinary exception. `token` ends the model calls early.
class AnalysisPasses {
public:
    virtual ~AnalysisPasses() = default;

    // Target `recording`: logs the activities of the run's batch from its recorded frames into a
    // new plan of the run.
    virtual boost::asio::awaitable<void> logActivities(
        ContextRule rule, std::shared_ptr<AnalysisRun> run, CancellationToken token) = 0;
    // Target `newActivities`: links the plan's activities without a context.
    virtual boost::asio::awaitable<BatchPlan> linkActivities(
        ContextRule rule, BatchPlan plan, CancellationToken token) = 0;
    // Target `unsessioned` with a plan: the session plans of the plan's linked activities.
    virtual boost::asio::awaitable<std::vector<SessionPlan>> splitSessions(
        ContextRule rule, BatchPlan plan, CancellationToken token) = 0;
    // Target `unsessioned` without a plan: splits the sessions of the listed contexts again, in
    // the store.
    virtual boost::asio::awaitable<void> resplit(
        ContextRule rule, std::vector<std::int64_t> contextIDs, CancellationToken token) = 0;
    // Target `recentContexts`: consolidates the contexts in the store; the contexts whose
    // sessions are to be split again.
    virtual boost::asio::awaitable<std::vector<std::int64_t>> consolidateContexts(
        ContextRule rule, CancellationToken token) = 0;
    // Target `day`: reflects the finished days into the AI memory.
    virtual boost::asio::awaitable<void> writeMemory(ContextRule rule, CancellationToken token) = 0;
    // Whether a finished day waits for the memory pass.
    virtual boost::asio::awaitable<bool> memoryHasDaysToReflect() = 0;
};

} // namespace quorvel
