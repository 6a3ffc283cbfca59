#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleChain.hpp"
#include "ContextCore/Rules/RuleFilterInput.hpp"
#include "Foundation/Actor.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/OneShot.hpp"
#include "Foundation/Task.hpp"
#include "QuorvelHelper/Analysis/AnalysisRun.hpp"

namespace quorvel {

class AnalysisPasses;
class Clock;
class ContextStore;
class Log;
class RuleRunTimes;

// The helper's analysis: it gathers the recorder's finished segments into batches, turns rule
// triggers into queued fires (held back by a rule's hold, set aside while no model serves them),
// lets a caller wait for the fires it caused, and drains fires and batches one at a time on its
// single worker, running each rule chain through the passes and saving each batch's plan.
//
// While the disk has no room for what an analysis writes (its usage rows, its results), no batch
// or rule run starts: they wait, and go on once there is room (roomReturned, or a look every
// roomRetry seconds). A batch whose plan could not be saved for want of room keeps its plan and
// saves it then, without asking the models again.
//
// An actor: everything runs on its own serial executor and interleaves only where it awaits (the
// store, the model check, the passes). Timers (the segment wait, holds, the wake) sleep on the
// clock's boot time and are cancelled and replaced, never stacked. Without a store nothing is
// analysed.
class ContextAnalyzer : public std::enable_shared_from_this<ContextAnalyzer> {
public:
    using Fire = AnalysisFire;
    using Batch = AnalysisBatch;
    using Run = AnalysisRun;
    using Runs = AnalysisRuns;

    enum class BatchOutcome {
        ran, // analysed, or dropped as too old: the batch left the queue
        unavailable, // no store, or no model serves the rules; the batch stays
        held, // the rule's hold has not passed or its chain did not log; the batch stays
        noRule, // no recording rule applies; the batch stays
    };

    static constexpr double backlogSeconds = 86400; // batches older than this are dropped
    static constexpr double segmentGap = 120; // a segment this long after the last one continues it
    static constexpr double waitGrace = 5; // the wait timer fires this long after the gap
    static constexpr std::int64_t promptVersion = 22;
    static constexpr double roomRetry = 60; // seconds between looks for room while there is none

    struct Environment {
        Executor executor; // the base of the actor's serial executor
        std::shared_ptr<ContextStore> store; // none: nothing is analysed
        std::shared_ptr<Clock> clock;
        std::shared_ptr<AnalysisPasses> passes;
        std::shared_ptr<RuleRunTimes> runTimes;
        // Whether a model serves every listed rule (the gateway's readiness check).
        std::function<boost::asio::awaitable<bool>(std::vector<std::string>)> modelsReady;
        // The recorder's pruning of old segment files; may be empty.
        std::function<boost::asio::awaitable<void>()> pruneOldSegments;
        // Seconds per recorded frame.
        std::function<int()> captureInterval;
        // The user's calendar for rule filters.
        std::function<AppCalendar()> calendar;
        // Whether the store's disk has room for what an analysis writes; empty: always.
        std::function<bool()> hasRoom;
    };

    // What the analysis holds at one moment.
    struct State {
        std::vector<Batch> queue;
        std::vector<SegmentBatching::Segment> waiting;
        std::vector<Fire> fires;
        std::vector<Fire> blocked;
        std::set<std::string, std::less<>> armed;
        std::set<std::string, std::less<>> holding; // rules with a hold timer
        bool launched = false;
        bool launchPending = false;
        // The worker runs, or a timer's look at the store that may start it (the segment wait):
        // false is the analysis at rest, with nothing to do until a call or a timer wakes it.
        bool working = false;
        std::optional<Date> analyzingSince;
        std::optional<Date> burstUntil;
    };

    static std::shared_ptr<ContextAnalyzer> make(Environment environment);

    ContextAnalyzer(const ContextAnalyzer&) = delete;
    ContextAnalyzer& operator=(const ContextAnalyzer&) = delete;

    // The rules in effect (at start-up and after every change); the fires set aside while no
    // model served them are queued again.
    boost::asio::awaitable<void> setRules(std::vector<ContextRule> rules);
    // Once, after the recorder started: queues the unanalysed segments of the day before `launchTime`
    // and holds the launch rules back until that backlog is worked off.
    boost::asio::awaitable<void> launch(Date launchTime);
    // A finished segment file of the recorder.
    boost::asio::awaitable<void> segmentFinished(std::string path);
    // Queues a fire for each rule with a matching trigger of the kind: only `rule` when given;
    // only its trigger at `triggerIndex` unless `anyTrigger`.
    boost::asio::awaitable<void> fire(
        RuleTriggerKind kind, std::optional<std::string> rule, std::int64_t triggerIndex, bool anyTrigger);
    // Queues the rules that the rule's start starts and returns once they have run.
    boost::asio::awaitable<void> runStarted(std::string rule);
    // Queues the rules that the rule's finish starts.
    boost::asio::awaitable<void> runFinished(std::string rule);
    // Whether the rule is among the rules in effect and on.
    boost::asio::awaitable<bool> isRuleOn(std::string rule);
    // Whether recorded work waits for analysis (queued batches or waiting segments).
    boost::asio::awaitable<bool> hasPendingRecording();
    // The disk has room again (recording resumed): what waited for it goes on.
    boost::asio::awaitable<void> roomReturned();

    boost::asio::awaitable<State> state();

private:
    explicit ContextAnalyzer(Environment environment);

    // Where the analysis reports what failed.
    static const Log& log();

    struct Waiter {
        OneShot<void> resume;
        std::int64_t left = 0;
    };
    struct Hold {
        std::uint64_t id = 0;
        Task<void> timer;
    };
    struct BatchRun;

    // Arrival of work.
    void setRulesIsolated(std::vector<ContextRule> rules);
    boost::asio::awaitable<void> launchIsolated(Date launchTime);
    boost::asio::awaitable<void> segmentFinishedIsolated(std::string path);
    boost::asio::awaitable<void> waitExpired(Date lastFrame);
    void startWait(Date lastFrame);
    void queueBatch(std::vector<SegmentBatching::Segment> segments);
    boost::asio::awaitable<void> fireIsolated(
        RuleTriggerKind kind, std::optional<std::string> rule, std::int64_t triggerIndex, bool anyTrigger);
    boost::asio::awaitable<void> runStartedIsolated(std::string rule);
    void runFinishedIsolated(const std::string& rule);
    void hold(Fire fire, double seconds);
    void addFire(Fire fire);
    void requeueBlockedFires();
    void kick();
    void startWorker();
    // Whether an analysis may write now; else the look for room is scheduled.
    bool mayWrite();
    State stateIsolated() const;

    // The worker.
    boost::asio::awaitable<void> work(CancellationToken token);
    boost::asio::awaitable<void> drainQueue(CancellationToken token);
    boost::asio::awaitable<BatchOutcome> runBatch(
        Batch batch, std::optional<std::string> rule, RuleTriggerKind kind, CancellationToken token);
    boost::asio::awaitable<void> finishBatch(
        const Batch& batch, const std::shared_ptr<Run>& root, CancellationToken token);

    // Fires and chain admission.
    boost::asio::awaitable<void> runFire(Fire fire, CancellationToken token);
    void block(const Fire& fire);
    // Runs the chain from the rule on a new analysis with `root` as its run 0; true when a rule
    // of it found no usable model.
    boost::asio::awaitable<bool> walk(const RuleChain& chain, const std::string& from,
        std::optional<RuleChain::Link> link, std::shared_ptr<Run> root, CancellationToken token);
    std::optional<std::tuple<std::shared_ptr<Runs>, std::shared_ptr<Run>, std::shared_ptr<Run>>> chainRun(
        std::int64_t slot, const ContextRule& rule);
    boost::asio::awaitable<bool> mayRun(ContextRule rule, std::int64_t slot, std::optional<RuleChain::Link> link);
    boost::asio::awaitable<bool> triggerFiltersPass(const ContextRule& rule, RuleTriggerKind kind, const std::string& parent);
    boost::asio::awaitable<RuleFilterInput> filterInput();
    void finishWaiter(const Fire& fire);
    void scheduleRecordingWake(Date date);
    boost::asio::awaitable<void> requeueFailedBatches();
    boost::asio::awaitable<void> consolidateManualContexts(CancellationToken token);

    // One rule of a chain.
    boost::asio::awaitable<bool> runPass(ContextRule rule, std::int64_t slot, CancellationToken token);
    boost::asio::awaitable<void> runTargetPass(
        const ContextRule& rule, RuleTarget target, const std::shared_ptr<Run>& run, CancellationToken token);

    bool holdsSameFire(const Fire& fire) const;
    std::vector<ContextRule> enabledRules() const;
    Date now() const;

    const Actor actor_;
    const Environment environment_;
    std::vector<ContextRule> rules_;
    std::vector<Batch> queue_;
    std::vector<SegmentBatching::Segment> waiting_;
    std::optional<Task<void>> waitTask_;
    int timerLooks_ = 0; // segment waits that read the store now
    std::optional<Task<void>> worker_;
    bool rerunRequested_ = false;
    bool launched_ = false;
    bool launchPending_ = false;
    std::set<std::string, std::less<>> armed_;
    std::vector<Fire> fires_;
    std::vector<Fire> blocked_;
    std::map<std::string, Hold, std::less<>> holds_;
    std::uint64_t nextHold_ = 1;
    std::optional<Task<void>> recordingWake_;
    std::map<Uuid, Waiter> waiters_;
    std::optional<Date> analyzingSince_;
    std::shared_ptr<Runs> activeRuns_;
    std::optional<Date> burstUntil_;
    bool saveFailedForRoom_ = false; // until room returns or the next look
    bool waitsForRoom_ = false;
    bool roomLooking_ = false; // the next look is scheduled
    std::optional<Task<void>> roomLook_;
};

} // namespace quorvel
