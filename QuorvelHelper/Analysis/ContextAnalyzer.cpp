#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"

#include <algorithm>
#include <utility>

#include "ContextCore/Analysis/SegmentBatching.hpp"
#include "ContextCore/Rules/RuleMatching.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Log.hpp"

namespace quorvel {

ContextAnalyzer::ContextAnalyzer(Environment environment)
    : actor_(environment.executor)
    , environment_(std::move(environment))
{
}

std::shared_ptr<ContextAnalyzer> ContextAnalyzer::make(Environment environment)
{
    return std::shared_ptr<ContextAnalyzer>(new ContextAnalyzer(std::move(environment)));
}

const Log& ContextAnalyzer::log()
{
    static const Log log("context");
    return log;
}

Date ContextAnalyzer::now() const
{
    return environment_.clock->now();
}

std::vector<ContextRule> ContextAnalyzer::enabledRules() const
{
    return RuleChain(rules_).rules();
}

bool ContextAnalyzer::holdsSameFire(const Fire& fire) const
{
    return std::ranges::any_of(fires_, [&](const Fire& queued) { return queued.isSame(fire); });
}

boost::asio::awaitable<void> ContextAnalyzer::setRules(std::vector<ContextRule> rules)
{
    return actor_.call(&ContextAnalyzer::setRulesIsolated, shared_from_this(), std::move(rules));
}

void ContextAnalyzer::setRulesIsolated(std::vector<ContextRule> rules)
{
    rules_ = std::move(rules);
    requeueBlockedFires();
}

boost::asio::awaitable<void> ContextAnalyzer::launch(Date launchTime)
{
    return actor_.call(&ContextAnalyzer::launchIsolated, shared_from_this(), launchTime);
}

boost::asio::awaitable<void> ContextAnalyzer::launchIsolated(Date launchTime)
{
    const auto& store = environment_.store;
    if (launched_ || !store)
        co_return;
    launched_ = true;
    std::vector<SegmentBatching::Segment> backlog;
    try {
        auto read = [launchTime](ContextStore& store) {
            return store.unbatchedSegments(launchTime.adding(-backlogSeconds), launchTime);
        };
        backlog = co_await store->call(std::move(read));
    } catch (const std::exception&) {
        // no backlog
    }
    const Date readyAt = now();
    for (auto& segments : SegmentBatching::batches(backlog, environment_.captureInterval()))
        queue_.push_back({ std::move(segments), false, readyAt });
    armed_.clear();
    for (const auto& rule : RuleChain(rules_).waitingForLaunch())
        armed_.insert(rule.id);
    launchPending_ = true;
    startWorker();
}

boost::asio::awaitable<void> ContextAnalyzer::segmentFinished(std::string path)
{
    return actor_.call(&ContextAnalyzer::segmentFinishedIsolated, shared_from_this(), std::move(path));
}

boost::asio::awaitable<void> ContextAnalyzer::segmentFinishedIsolated(std::string path)
{
    const auto& store = environment_.store;
    if (!store)
        co_return;
    std::optional<SegmentBatching::Segment> segment;
    try {
        auto read = [&path](ContextStore& store) {
            auto found = store.segment(path);
            return found && !store.isSegmentBatched(path) ? found : std::nullopt;
        };
        segment = co_await store->call(std::move(read));
    } catch (const std::exception&) {
        co_return;
    }
    if (!segment)
        co_return;

    // Every change of the waiting list happens before the first await below, so that a segment
    // arriving meanwhile finds a consistent list.
    int batches = 0;
    std::vector<SegmentBatching::Segment> candidates;
    if (!waiting_.empty()) {
        const bool continues = SegmentBatching::canAppend(waiting_, segment->firstFrame);
        auto previous = std::exchange(waiting_, {});
        if (waitTask_) {
            waitTask_->cancel();
            waitTask_.reset();
        }
        if (continues) {
            candidates = std::move(previous);
        } else {
            queueBatch(std::move(previous));
            ++batches;
        }
    }
    candidates.push_back(std::move(*segment));
    if (!SegmentBatching::isUnderMinute(candidates, environment_.captureInterval())) {
        queueBatch(std::move(candidates));
        ++batches;
    } else {
        const Date lastFrame = candidates.back().lastFrame;
        waiting_ = std::move(candidates);
        startWait(lastFrame);
    }
    for (int batch = 0; batch < batches; ++batch)
        co_await fireIsolated(RuleTriggerKind::recorded, std::nullopt, 0, true);
}

void ContextAnalyzer::startWait(Date lastFrame)
{
    const double seconds = std::max(0.0, lastFrame.adding(segmentGap).secondsSince(now())) + waitGrace;
    auto wait = [self = shared_from_this(), seconds, lastFrame](CancellationToken token) -> boost::asio::awaitable<void> {
        try {
            co_await self->environment_.clock->sleep(seconds, token);
        } catch (const Cancelled&) {
            co_return;
        }
        ++self->timerLooks_;
        struct Looked {
            int& looks;
            ~Looked() { --looks; }
        } looked { self->timerLooks_ };
        co_await self->waitExpired(lastFrame);
    };
    waitTask_ = actor_.spawn(std::move(wait));
}

boost::asio::awaitable<void> ContextAnalyzer::waitExpired(Date lastFrame)
{
    const auto isCurrent = [&] { return !waiting_.empty() && waiting_.back().lastFrame == lastFrame; };
    if (!isCurrent())
        co_return;
    if (const auto& store = environment_.store) {
        try {
            auto check = [lastFrame](ContextStore& store) {
                return store.hasFrames(lastFrame, lastFrame.adding(segmentGap));
            };
            if (co_await store->call(std::move(check)))
                co_return; // recording went on: the next finished segment decides
        } catch (const std::exception&) {
            // flushed below
        }
    }
    if (!isCurrent())
        co_return;
    waitTask_.reset();
    queueBatch(std::exchange(waiting_, {}));
    co_await fireIsolated(RuleTriggerKind::recorded, std::nullopt, 0, true);
}

void ContextAnalyzer::queueBatch(std::vector<SegmentBatching::Segment> segments)
{
    if (segments.empty())
        return;
    queue_.push_back({ std::move(segments), false, now() });
    kick();
}

boost::asio::awaitable<void> ContextAnalyzer::fire(
    RuleTriggerKind kind, std::optional<std::string> rule, std::int64_t triggerIndex, bool anyTrigger)
{
    return actor_.call(
        &ContextAnalyzer::fireIsolated, shared_from_this(), kind, std::move(rule), triggerIndex, anyTrigger);
}

boost::asio::awaitable<void> ContextAnalyzer::fireIsolated(
    RuleTriggerKind kind, std::optional<std::string> rule, std::int64_t triggerIndex, bool anyTrigger)
{
    const auto input = co_await filterInput();
    for (const auto& candidate : RuleChain(rules_).fired(kind)) {
        if (rule && candidate.id != *rule)
            continue;
        if (kind != RuleTriggerKind::manual) {
            if (armed_.contains(candidate.id))
                continue;
            if (kind == RuleTriggerKind::recorded && RuleTargeting::target(candidate.actions()) == RuleTarget::recording)
                continue; // such rules run through batches
        }
        for (std::size_t index = 0; index < candidate.triggers.size(); ++index) {
            const auto& trigger = candidate.triggers[index];
            if (trigger.kind != kind || (!anyTrigger && static_cast<std::int64_t>(index) != triggerIndex))
                continue;
            if (!RuleMatching::matches(trigger.filters, input))
                continue;
            hold(Fire { candidate.id, kind, std::nullopt, std::nullopt },
                kind == RuleTriggerKind::manual ? 0 : seconds(candidate.hold));
            break;
        }
    }
}

void ContextAnalyzer::hold(Fire fire, double seconds)
{
    if (seconds <= 0) {
        addFire(std::move(fire));
        return;
    }
    const std::string rule = fire.rule;
    if (const auto held = holds_.find(rule); held != holds_.end())
        held->second.timer.cancel();
    const std::uint64_t id = nextHold_++;
    auto timer = [self = shared_from_this(), fire = std::move(fire), seconds, id](
                     CancellationToken token) -> boost::asio::awaitable<void> {
        try {
            co_await self->environment_.clock->sleep(seconds, token);
        } catch (const Cancelled&) {
            co_return;
        }
        // A timer replaced after its sleep ended leaves the entry to its replacement.
        const auto held = self->holds_.find(fire.rule);
        if (held == self->holds_.end() || held->second.id != id)
            co_return;
        self->holds_.erase(held);
        self->addFire(fire);
    };
    holds_.insert_or_assign(rule, Hold { id, actor_.spawn(std::move(timer)) });
}

void ContextAnalyzer::addFire(Fire fire)
{
    if (holdsSameFire(fire))
        return;
    fires_.push_back(std::move(fire));
    kick();
}

boost::asio::awaitable<void> ContextAnalyzer::runStarted(std::string rule)
{
    return actor_.call(&ContextAnalyzer::runStartedIsolated, shared_from_this(), std::move(rule));
}

boost::asio::awaitable<void> ContextAnalyzer::runStartedIsolated(std::string rule)
{
    const auto started = RuleChain(rules_).started(rule);
    if (started.empty())
        co_return;
    const Uuid id = Uuid::random();
    auto enqueue = [this, &started, &rule, id](OneShot<void> shot) {
        waiters_.insert_or_assign(id, Waiter { std::move(shot), static_cast<std::int64_t>(started.size()) });
        for (const auto& dependent : started)
            fires_.push_back(Fire { dependent.id, RuleTriggerKind::ruleStarted, rule, id });
        kick();
    };
    co_await awaitOneShot<void>(std::move(enqueue));
}

boost::asio::awaitable<void> ContextAnalyzer::runFinished(std::string rule)
{
    return actor_.call(&ContextAnalyzer::runFinishedIsolated, shared_from_this(), std::move(rule));
}

void ContextAnalyzer::runFinishedIsolated(const std::string& rule)
{
    for (const auto& dependent : RuleChain(rules_).finished(rule)) {
        Fire fire { dependent.id, RuleTriggerKind::ruleFinished, rule, std::nullopt };
        if (holdsSameFire(fire))
            continue;
        fires_.push_back(std::move(fire));
        kick();
    }
}

void ContextAnalyzer::requeueBlockedFires()
{
    for (auto& fire : std::exchange(blocked_, {})) {
        if (!holdsSameFire(fire))
            fires_.push_back(std::move(fire));
    }
    kick();
}

void ContextAnalyzer::kick()
{
    if (queue_.empty() && fires_.empty() && !launchPending_)
        return;
    if (!worker_)
        startWorker();
    else
        rerunRequested_ = true;
}

void ContextAnalyzer::startWorker()
{
    if (worker_)
        return;
    auto body = [self = shared_from_this()](CancellationToken token) { return self->work(std::move(token)); };
    worker_ = actor_.spawn(std::move(body));
}

boost::asio::awaitable<bool> ContextAnalyzer::hasPendingRecording()
{
    auto pending = [self = shared_from_this()] { return !self->queue_.empty() || !self->waiting_.empty(); };
    return actor_.call(std::move(pending));
}

boost::asio::awaitable<void> ContextAnalyzer::roomReturned()
{
    auto resume = [self = shared_from_this()] {
        self->saveFailedForRoom_ = false;
        self->kick();
    };
    return actor_.call(std::move(resume));
}

bool ContextAnalyzer::mayWrite()
{
    if (!saveFailedForRoom_ && (!environment_.hasRoom || environment_.hasRoom())) {
        if (std::exchange(waitsForRoom_, false))
            log().notice("The analysis goes on: the disk has room again");
        return true;
    }
    if (!std::exchange(waitsForRoom_, true))
        log().notice("The analysis waits while the disk has no room for its results and model calls");
    auto look = [self = shared_from_this()](CancellationToken token) -> boost::asio::awaitable<void> {
        try {
            co_await self->environment_.clock->sleep(roomRetry, token);
        } catch (const Cancelled&) {
            co_return;
        }
        self->roomLooking_ = false;
        self->saveFailedForRoom_ = false;
        self->kick();
    };
    if (!std::exchange(roomLooking_, true))
        roomLook_ = actor_.spawn(std::move(look));
    return false;
}

boost::asio::awaitable<bool> ContextAnalyzer::isRuleOn(std::string rule)
{
    auto on = [self = shared_from_this(), rule = std::move(rule)] {
        return std::ranges::any_of(self->rules_, [&](const ContextRule& candidate) {
            return candidate.id == rule && candidate.isOn;
        });
    };
    return actor_.call(std::move(on));
}

boost::asio::awaitable<ContextAnalyzer::State> ContextAnalyzer::state()
{
    return actor_.call(&ContextAnalyzer::stateIsolated, shared_from_this());
}

ContextAnalyzer::State ContextAnalyzer::stateIsolated() const
{
    State state { queue_, waiting_, fires_, blocked_, armed_, {}, launched_, launchPending_,
        worker_.has_value() || timerLooks_ > 0, analyzingSince_, burstUntil_ };
    for (const auto& [rule, held] : holds_)
        state.holding.insert(rule);
    return state;
}

} // namespace quorvel
