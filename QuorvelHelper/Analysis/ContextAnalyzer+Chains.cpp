#include <algorithm>

#include "ContextCore/Rules/RuleMatching.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"
#include "ContextCore/Rules/RuleTiming.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"
#include "QuorvelHelper/Analysis/AnalysisPasses.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"

namespace quorvel {
namespace {

bool hasUnlinkedActivity(const BatchPlan& plan)
{
    return std::ranges::any_of(plan.activities, [](const BatchPlan::Activity& activity) { return !activity.context; });
}

} // namespace

boost::asio::awaitable<void> ContextAnalyzer::runFire(Fire fire, CancellationToken token)
{
    const RuleChain chain(rules_);
    if (const auto rule = chain.rule(fire.rule)) {
        if (RuleTargeting::target(rule->actions()) == RuleTarget::recording) {
            const bool admitted = !fire.parent || co_await triggerFiltersPass(*rule, fire.kind, *fire.parent);
            if (admitted && !queue_.empty()) {
                if (co_await runBatch(queue_.front(), rule->id, fire.kind, token) == BatchOutcome::unavailable)
                    block(fire);
            }
        } else {
            const Date started = now();
            const bool launchedConsolidation
                = fire.kind == RuleTriggerKind::launched && rule->builtIn() == BuiltInRule::consolidate;
            auto root = std::make_shared<Run>(Run { .top = fire.rule,
                .kind = fire.kind,
                .measure = started,
                .restMeasure = started,
                .ignoresRest = false,
                .recordsRun = !launchedConsolidation });
            std::optional<RuleChain::Link> link;
            if (fire.parent)
                link = RuleChain::Link { fire.kind, *fire.parent };
            if (co_await walk(chain, fire.rule, std::move(link), root, token))
                block(fire);
        }
    }
    finishWaiter(fire);
}

void ContextAnalyzer::block(const Fire& fire)
{
    if (std::ranges::any_of(blocked_, [&](const Fire& held) { return held.isSame(fire); }))
        return;
    Fire kept = fire;
    kept.waiter.reset();
    blocked_.push_back(std::move(kept));
}

boost::asio::awaitable<bool> ContextAnalyzer::walk(const RuleChain& chain, const std::string& from,
    std::optional<RuleChain::Link> link, std::shared_ptr<Run> root, CancellationToken token)
{
    const auto runs = std::make_shared<Runs>();
    runs->states.emplace(0, std::move(root));
    activeRuns_ = runs;
    const auto self = shared_from_this();
    RuleChain::Step ready = [self](ContextRule rule, std::int64_t slot, std::optional<RuleChain::Link> reached) {
        return self->mayRun(std::move(rule), slot, std::move(reached));
    };
    RuleChain::Step execute = [self, token](ContextRule rule, std::int64_t slot, std::optional<RuleChain::Link>) {
        return self->runPass(std::move(rule), slot, token);
    };
    auto chainRun = chain.run(from, std::move(link), std::move(ready), std::move(execute));
    co_await std::move(chainRun);
    activeRuns_.reset();
    co_return runs->unavailable;
}

std::optional<std::tuple<std::shared_ptr<ContextAnalyzer::Runs>, std::shared_ptr<ContextAnalyzer::Run>,
    std::shared_ptr<ContextAnalyzer::Run>>>
ContextAnalyzer::chainRun(std::int64_t slot, const ContextRule& rule)
{
    if (!activeRuns_ || activeRuns_->unavailable)
        return std::nullopt;
    const auto root = activeRuns_->states.find(0);
    if (root == activeRuns_->states.end())
        return std::nullopt;
    auto& run = activeRuns_->states[slot];
    if (!run) {
        run = std::make_shared<Run>(Run { .top = rule.id,
            .kind = RuleTriggerKind::ruleStarted,
            .measure = root->second->measure,
            .restMeasure = root->second->measure,
            .ignoresRest = false,
            .recordsRun = true });
    }
    return std::tuple(activeRuns_, root->second, run);
}

boost::asio::awaitable<bool> ContextAnalyzer::mayRun(
    ContextRule rule, std::int64_t slot, std::optional<RuleChain::Link> link)
{
    const auto parts = chainRun(slot, rule);
    if (!parts)
        co_return false;
    const auto [runs, root, run] = *parts;
    const auto target = RuleTargeting::target(rule.actions());
    if (!rule.canRun() || !target || armed_.contains(rule.id))
        co_return false;
    if (link && !co_await triggerFiltersPass(rule, link->kind, link->rule))
        co_return false;

    const bool own = rule.id == run->top;
    const bool force = own && (run->kind == RuleTriggerKind::manual || run->ignoresRest);
    const Date measure = own ? run->restMeasure : run->measure;
    if (!RuleTiming::isRested(rule.rest, environment_.runTimes->lastRun(rule.id), measure, force))
        co_return false;
    if (rule.builtIn() == BuiltInRule::consolidate && !force && run->kind != RuleTriggerKind::launched) {
        std::optional<Date> lastConsolidation;
        try {
            auto read = [](ContextStore& store) { return store.lastConsolidation(); };
            lastConsolidation = co_await environment_.store->call(std::move(read));
        } catch (const std::exception&) {
            // the extra test passes
        }
        if (lastConsolidation && !RuleTiming::isRested(rule.rest, lastConsolidation, measure, false))
            co_return false;
    }

    // A follower of a batch that produced its plan: consolidation and memory wait for the save.
    const bool afterPlan = slot == 0 && root->plan.has_value();
    bool defers = false;
    switch (*target) {
    case RuleTarget::screen:
        co_return false;
    case RuleTarget::recording:
        if (!run->batch || run->plan)
            co_return false;
        break;
    case RuleTarget::newActivities:
        if (!run->plan || !hasUnlinkedActivity(*run->plan))
            co_return false;
        break;
    case RuleTarget::unsessioned:
        if (run->plan && !run->plan->sessions.empty())
            co_return false;
        break;
    case RuleTarget::recentContexts:
        defers = afterPlan;
        break;
    case RuleTarget::day:
        defers = afterPlan;
        if (!defers && !co_await environment_.passes->memoryHasDaysToReflect())
            co_return false;
        break;
    }
    if (defers) {
        if (std::ranges::none_of(root->afterSave, [&](const Fire& fire) { return fire.rule == rule.id; })) {
            root->afterSave.push_back(Fire { rule.id, link ? link->kind : RuleTriggerKind::ruleFinished,
                link ? std::optional(link->rule) : std::nullopt, std::nullopt });
        }
        co_return false;
    }

    std::vector<std::string> ids { rule.id };
    if (co_await environment_.modelsReady(std::move(ids)))
        co_return true;
    if (rule.builtIn() || (slot == 0 && own))
        runs->unavailable = true;
    co_return false;
}

boost::asio::awaitable<bool> ContextAnalyzer::triggerFiltersPass(
    const ContextRule& rule, RuleTriggerKind kind, const std::string& parent)
{
    std::vector<RuleTrigger> triggers;
    std::ranges::copy_if(rule.triggers, std::back_inserter(triggers),
        [&](const RuleTrigger& trigger) { return trigger.kind == kind && trigger.rule == parent; });
    if (std::ranges::all_of(triggers, [](const RuleTrigger& trigger) { return trigger.filters.empty(); }))
        co_return true;
    const auto input = co_await filterInput();
    co_return std::ranges::any_of(
        triggers, [&](const RuleTrigger& trigger) { return RuleMatching::matches(trigger.filters, input); });
}

boost::asio::awaitable<RuleFilterInput> ContextAnalyzer::filterInput()
{
    const bool pending = !queue_.empty() || !waiting_.empty();
    std::optional<std::string> current;
    if (const auto& store = environment_.store) {
        try {
            auto read = [](ContextStore& store) { return store.currentContextStatus(); };
            const auto status = co_await store->call(std::move(read));
            if (status.context)
                current = status.context->name;
        } catch (const std::exception&) {
            // no current context
        }
    }
    co_return RuleFilterInput { .bundleID = std::nullopt,
        .appName = std::nullopt,
        .isInDock = std::nullopt,
        .host = std::nullopt,
        .windowTitle = std::nullopt,
        .screenText = [] { return std::optional<std::string>(); },
        .hasPending = [pending] { return pending; },
        .currentContext = [current] { return current; },
        .now = now(),
        .calendar = environment_.calendar() };
}

void ContextAnalyzer::finishWaiter(const Fire& fire)
{
    if (!fire.waiter)
        return;
    const auto found = waiters_.find(*fire.waiter);
    if (found == waiters_.end())
        return;
    if (--found->second.left > 0)
        return;
    const auto resume = found->second.resume;
    waiters_.erase(found);
    resume.resume();
}

void ContextAnalyzer::scheduleRecordingWake(Date date)
{
    if (recordingWake_)
        recordingWake_->cancel();
    const double seconds = std::max(0.0, date.secondsSince(now())) + 1;
    auto wake = [self = shared_from_this(), seconds](CancellationToken token) -> boost::asio::awaitable<void> {
        try {
            co_await self->environment_.clock->sleep(seconds, token);
        } catch (const Cancelled&) {
            co_return;
        }
        self->kick();
    };
    recordingWake_ = actor_.spawn(std::move(wake));
}

boost::asio::awaitable<void> ContextAnalyzer::requeueFailedBatches()
{
    const auto& store = environment_.store;
    if (!store)
        co_return;
    std::vector<SegmentBatching::Batch> failed;
    try {
        auto read = [since = now().adding(-backlogSeconds)](ContextStore& store) { return store.failedBatches(since); };
        failed = co_await store->call(std::move(read));
    } catch (const std::exception&) {
        co_return;
    }
    std::set<std::string, std::less<>> queued;
    for (const auto& batch : queue_) {
        for (const auto& segment : batch.segments)
            queued.insert(segment.path);
    }
    const Date readyAt = now();
    for (auto& segments : failed) {
        if (std::ranges::any_of(segments, [&](const auto& segment) { return queued.contains(segment.path); }))
            continue;
        queue_.push_back({ std::move(segments), true, readyAt });
    }
}

boost::asio::awaitable<void> ContextAnalyzer::consolidateManualContexts(CancellationToken token)
{
    const auto& store = environment_.store;
    if (!store)
        co_return;
    std::set<std::int64_t> manual;
    try {
        auto read = [](ContextStore& store) { return store.manualContextsWithNewActivities(); };
        manual = co_await store->call(std::move(read));
    } catch (const std::exception& error) {
        log().error(std::string("직접 만든 맥락 확인 실패: ") + error.what());
        co_return;
    }
    if (manual.empty())
        co_return;
    const RuleChain chain(rules_);
    for (const auto& rule : chain.ordered()) {
        const auto actions = rule.actions();
        if (RuleTargeting::target(actions) != RuleTarget::recentContexts
            || std::ranges::find(actions, RuleAction::merge) == actions.end() || !rule.canRun())
            continue;
        std::vector<std::string> ids { rule.id };
        if (!co_await environment_.modelsReady(std::move(ids)))
            continue;
        const Date started = now();
        auto root = std::make_shared<Run>(Run { .top = rule.id,
            .kind = RuleTriggerKind::manual,
            .measure = started,
            .restMeasure = started,
            .ignoresRest = true,
            .recordsRun = false });
        co_await walk(chain, rule.id, std::nullopt, root, token);
        co_return;
    }
}

} // namespace quorvel
