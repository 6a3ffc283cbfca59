#include "ContextCore/Rules/RuleTargeting.hpp"
#include "Foundation/Log.hpp"
#include "ModelCore/ModelGatewayError.hpp"
#include "QuorvelHelper/Analysis/AnalysisPasses.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"

namespace quorvel {

boost::asio::awaitable<bool> ContextAnalyzer::runPass(ContextRule rule, std::int64_t slot, CancellationToken token)
{
    const auto parts = chainRun(slot, rule);
    if (!parts)
        co_return false;
    const auto [runs, root, run] = *parts;
    const auto target = RuleTargeting::target(rule.actions());
    if (!target)
        co_return false;

    std::vector<std::string> ids { rule.id };
    if (!co_await environment_.modelsReady(std::move(ids))) {
        // A custom follower without a model is only passed over.
        if (rule.builtIn() || (slot == 0 && rule.id == run->top))
            runs->unavailable = true;
        co_return false;
    }
    const bool isTop = rule.id == run->top;
    if (!isTop || run->recordsRun)
        environment_.runTimes->setLastRun(run->measure, rule.id);
    if (*target == RuleTarget::screen)
        co_return false; // screen rules run in the quick judgment
    if (*target == RuleTarget::newActivities && !run->plan)
        co_return false;

    try {
        co_await runTargetPass(rule, *target, run, token);
        co_return true;
    } catch (const ModelGatewayError&) {
        runs->unavailable = true;
    } catch (const Cancelled&) {
        runs->unavailable = true;
    } catch (const std::exception& error) {
        log().error(rule.id + " 실행 실패: " + error.what());
        if (slot == 0)
            root->failed = true;
        // A launch run whose head failed counts as run, so that it is not tried again at once.
        if (isTop && !run->recordsRun && run->kind == RuleTriggerKind::launched)
            environment_.runTimes->setLastRun(run->measure, rule.id);
    }
    co_return false;
}

boost::asio::awaitable<void> ContextAnalyzer::runTargetPass(
    const ContextRule& rule, RuleTarget target, const std::shared_ptr<Run>& run, CancellationToken token)
{
    const auto& passes = environment_.passes;
    switch (target) {
    case RuleTarget::screen:
        co_return;
    case RuleTarget::recording:
        run->logged = true; // stays set when the pass fails
        co_await passes->logActivities(rule, run, token);
        co_return;
    case RuleTarget::newActivities:
        run->plan = co_await passes->linkActivities(rule, *run->plan, token);
        co_return;
    case RuleTarget::unsessioned:
        if (run->plan && environment_.store) {
            auto sessions = co_await passes->splitSessions(rule, *run->plan, token);
            run->plan->sessions = std::move(sessions);
        } else {
            co_await passes->resplit(rule, run->resplit, token);
        }
        co_return;
    case RuleTarget::recentContexts:
        run->resplit = co_await passes->consolidateContexts(rule, token);
        co_return;
    case RuleTarget::day:
        co_await passes->writeMemory(rule, token);
        co_return;
    }
}

} // namespace quorvel
