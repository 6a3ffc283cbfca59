#include <algorithm>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Rules/RuleMatching.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Log.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"

namespace quorvel {
boost::asio::awaitable<void> ContextAnalyzer::work(CancellationToken token)
{
    rerunRequested_ = false;
    co_await drainQueue(token);
    while (rerunRequested_ && !token.isCancelled()) {
        rerunRequested_ = false;
        co_await drainQueue(token);
    }
    worker_.reset();
}

boost::asio::awaitable<void> ContextAnalyzer::drainQueue(CancellationToken token)
{
    if (!environment_.store)
        co_return;
    BatchOutcome lastOutcome = BatchOutcome::ran;
    while (!token.isCancelled()) {
        if (!mayWrite())
            co_return; // the queue and the fires wait for room
        if (const auto waited = std::ranges::find_if(fires_, [](const Fire& fire) { return fire.waiter.has_value(); });
            waited != fires_.end()) {
            Fire fire = *waited;
            fires_.erase(waited);
            co_await runFire(std::move(fire), token);
        } else if (lastOutcome == BatchOutcome::ran && !queue_.empty()) {
            lastOutcome = co_await runBatch(queue_.front(), std::nullopt, RuleTriggerKind::recorded, token);
        } else if (launchPending_ && (lastOutcome == BatchOutcome::noRule || queue_.empty())) {
            launchPending_ = false;
            armed_.clear();
            co_await fireIsolated(RuleTriggerKind::launched, std::nullopt, 0, true);
        } else if (!fires_.empty()) {
            Fire fire = fires_.front();
            fires_.erase(fires_.begin());
            co_await runFire(std::move(fire), token);
        } else {
            co_return;
        }
    }
}

boost::asio::awaitable<ContextAnalyzer::BatchOutcome> ContextAnalyzer::runBatch(
    Batch batch, std::optional<std::string> rule, RuleTriggerKind kind, CancellationToken token)
{
    if (!environment_.store)
        co_return BatchOutcome::unavailable;
    const Date first = batch.segments.front().firstFrame;
    if (first < now().adding(-backlogSeconds)) {
        queue_.erase(queue_.begin());
        co_return BatchOutcome::ran;
    }
    if (const auto unsaved = batch.unsaved) {
        co_await finishBatch(batch, unsaved, token);
        co_return BatchOutcome::ran;
    }

    const RuleChain chain(rules_);
    const auto input = co_await filterInput();
    std::vector<ContextRule> candidates;
    for (const auto& candidate : chain.ordered()) {
        if (RuleTargeting::target(candidate.actions()) != RuleTarget::recording || !candidate.canRun()
            || armed_.contains(candidate.id))
            continue;
        const bool applies = rule ? candidate.id == *rule
                                  : std::ranges::any_of(candidate.triggers, [&](const RuleTrigger& trigger) {
                                        return trigger.kind == RuleTriggerKind::recorded
                                            && RuleMatching::matches(trigger.filters, input);
                                    });
        if (applies)
            candidates.push_back(candidate);
    }
    if (candidates.empty())
        co_return BatchOutcome::noRule;

    // The first candidate whose built-in chain members all have a model heads the run.
    std::optional<ContextRule> top;
    for (const auto& candidate : candidates) {
        std::vector<std::string> ids;
        for (const auto& member : chain.involved(candidate.id)) {
            if (member.id == candidate.id
                || (member.builtIn() && member.canRun() && !armed_.contains(member.id)))
                ids.push_back(member.id);
        }
        if (co_await environment_.modelsReady(std::move(ids))) {
            top = candidate;
            break;
        }
    }
    if (!top)
        co_return BatchOutcome::unavailable;

    if (!rule && seconds(top->hold) > 0) {
        Date base = batch.readyAt;
        if (!queue_.empty())
            base = std::ranges::max(queue_, {}, &Batch::readyAt).readyAt;
        const Date until = base.adding(seconds(top->hold));
        if (until > now()) {
            scheduleRecordingWake(until);
            co_return BatchOutcome::held;
        }
    }

    const Date started = now();
    Date newest = first;
    for (const auto& queued : queue_)
        newest = std::max(newest, queued.segments.front().firstFrame);
    const bool inBurst = burstUntil_ && first <= *burstUntil_;
    analyzingSince_ = first;
    auto root = std::make_shared<Run>(Run { .top = top->id,
        .kind = kind,
        .measure = first,
        .restMeasure = started,
        .ignoresRest = kind == RuleTriggerKind::manual || inBurst,
        .recordsRun = false,
        .batch = batch });
    const bool unavailable = co_await walk(chain, top->id, std::nullopt, root, token);

    if (unavailable) {
        analyzingSince_.reset();
        co_return BatchOutcome::unavailable;
    }
    if (!root->logged) {
        if (top->rest != RuleRest::none) {
            if (const auto lastRun = environment_.runTimes->lastRun(top->id))
                scheduleRecordingWake(lastRun->adding(seconds(top->rest)));
        }
        analyzingSince_.reset();
        co_return BatchOutcome::held;
    }
    if (!inBurst) {
        environment_.runTimes->setLastRun(started, top->id);
        burstUntil_ = newest;
    }
    co_await finishBatch(batch, root, token);
    analyzingSince_.reset();
    co_return BatchOutcome::ran;
}

boost::asio::awaitable<void> ContextAnalyzer::finishBatch(
    const Batch& batch, const std::shared_ptr<Run>& root, CancellationToken token)
{
    const auto& store = environment_.store;
    bool noRoom = false;
    if (!root->failed && root->plan) {
        try {
            auto save = [plan = *root->plan](ContextStore& store) { store.applyBatchPlan(plan, promptVersion); };
            co_await store->call(std::move(save));
        } catch (const SQLiteConnection::Failure& error) {
            log().error(std::string("분석 결과 저장 실패: ") + error.what());
            noRoom = error.isDiskFull();
            root->failed = !noRoom;
        } catch (const std::exception& error) {
            log().error(std::string("분석 결과 저장 실패: ") + error.what());
            root->failed = true;
        }
    }
    if (noRoom) {
        // The plan waits at the head of the queue until there is room to save it.
        queue_.front().unsaved = root;
        saveFailedForRoom_ = true;
        co_return;
    }
    queue_.erase(queue_.begin());

    if (root->failed) {
        const Date start = batch.segments.front().firstFrame;
        const Date end = batch.segments.back().lastFrame;
        try {
            auto record = [&batch, start, end](ContextStore& store) {
                return store.recordFailedBatch(batch.segments, start, end);
            };
            if (co_await store->call(std::move(record)) == ContextStore::failedBatchAttemptLimit) {
                log().error("분석 배치를 " + std::to_string(ContextStore::failedBatchAttemptLimit)
                    + "번 실패해 더 시도하지 않음: " + batch.segments.front().path);
            }
        } catch (const std::exception&) {
            // the batch has left the queue all the same
        }
        co_return;
    }
    for (const auto& fire : root->afterSave) {
        if (holdsSameFire(fire))
            continue;
        fires_.push_back(fire);
        kick();
    }
    if (environment_.pruneOldSegments)
        co_await environment_.pruneOldSegments();
    if (!batch.isRetry)
        co_await requeueFailedBatches();
    co_await consolidateManualContexts(token);
}

} // namespace quorvel
