#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Quick/QuickJudgmentQueue.hpp"
#include "ContextCore/Quick/QuickJudgmentRecord.hpp"
#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/PromptKeys.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "ContextCore/Rules/ScreenDecision.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Actor.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/OneShot.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "QuorvelHelper/Quick/QuickScreenshot.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"

namespace quorvel {

class Clock;
class ContextStore;
class QuickJudgmentLog;
class RuleRunTimes;
class ScreenTextRecognizer;

// The helper's judge of recorded screens. Every captured frame runs through one lane per
// screen-change trigger of the rules that are on; a lane picks the frames that show a new screen
// (its trigger's filters, the comparison with its last screen, the rule's hold) and has them
// judged: the model is asked which context the screen belongs to and the answer goes into the
// store. One judgment runs at a time for the whole helper; callers wait their turn in arrival
// order.
//
// An actor: everything runs on its own serial executor and interleaves where it awaits (the
// store, the analysis, the model). Lane timers sleep on the clock's boot time.
//
//     auto judge = QuickJudge::make(helperQuickJudgeEnvironment(analyzer));
//     co_await judge->configure(rules);              // at start and on every rule change
//     hooks.submit = [judge](FrameRecorder::Request frame) { judge->submitDetached(quickJudgeRequest(frame)); };
//     co_await judge->stop();                        // at quit
class QuickJudge : public std::enable_shared_from_this<QuickJudge> {
public:
    static constexpr std::int64_t promptVersion = 22;
    // Bookkeeping limits of the duplicate checks.
    static constexpr std::size_t keptJudgments = 20;
    // Candidates before the corrected and current contexts are added.
    static constexpr std::size_t candidateLimit = 30;
    // How far back contexts count as recently active.
    static constexpr double recentContextSeconds = 86400;
    // How long the text recognition's models stay loaded after the last screen read: its reader
    // process ends after this long without a read (makeProcessTextRecognizer).
    static constexpr std::chrono::seconds modelRestSeconds { 120 };

    // One captured frame. The recorder fills the first seven fields; a lane fills the last two
    // with the frame it compares this one with. Once the frame has been through the lanes, its
    // screenshot keeps only what its later uses need (QuickScreenshot).
    struct Request {
        Date time;
        std::optional<std::string> bundleID;
        std::optional<bool> isInDock;
        std::optional<std::string> host;
        std::optional<std::string> title;
        QuickScreenshot image;
        Date imageTime;
        QuickScreenshot previousImage;
        std::optional<Date> previousImageTime;

        friend bool operator==(const Request&, const Request&) = default;
    };

    // A lane: one screen-change trigger (by position among all the rule's triggers) of one rule.
    struct LaneKey {
        std::string rule;
        std::int64_t trigger = 0;

        friend auto operator<=>(const LaneKey&, const LaneKey&) = default;
    };

    // What came of asking the model about one frame.
    struct Asked {
        ScreenDecision decision;
        std::map<std::string, std::int64_t> keys; // context key -> context id
        std::map<std::string, std::int64_t> screens; // screen key -> judgment id
        PromptKeys projectKeys;
        QuickJudgmentRecord record;
    };

    // The model call of one judgment (always the quick task).
    struct ModelQuestion {
        std::string rule;
        std::string instructions;
        std::string prompt;
        std::string schema;
        std::vector<Bytes> images;
        std::vector<RuleAction> actions;
    };

    // The model and effort that serve a rule, as the judgment record names them.
    struct AssignedModel {
        std::string model;
        std::optional<std::string> effort;
    };

    struct Environment {
        Executor executor; // the base of the actor's serial executor
        std::shared_ptr<ContextStore> store; // none: frames go through the lanes but are never judged
        std::shared_ptr<Clock> clock;
        std::shared_ptr<RuleRunTimes> runTimes;
        std::shared_ptr<ScreenTextRecognizer> recognizer; // none: every screen reads as empty
        std::shared_ptr<const QuickJudgmentLog> judgmentLog; // none: no log lines
        // The model gateway: the rule's answer (throws ModelGatewayError when no model serves it)
        // and whether the models of the listed rules can be used now.
        std::function<boost::asio::awaitable<RuleAnswer>(ModelQuestion)> answer;
        std::function<boost::asio::awaitable<bool>(std::vector<std::string>)> modelsReady;
        std::function<boost::asio::awaitable<std::optional<AssignedModel>>(std::string rule)> assignment;
        // The analysis: the rules the rule's start and finish start, and whether recorded work
        // waits for it.
        std::function<boost::asio::awaitable<void>(std::string rule)> runStarted;
        std::function<boost::asio::awaitable<void>(std::string rule)> runFinished;
        std::function<boost::asio::awaitable<bool>()> hasPendingRecording;
        // The prompt's project and correction texts, read from the store (on the store's worker).
        std::function<ProjectInputs(ContextStore&)> projectInputs;
        std::function<std::string(ContextStore&)> productivityCorrections;
        // Settings, read when needed.
        std::function<int()> captureInterval;
        std::function<bool()> recordingOn; // recording is switched on and not stopped now
        std::function<double()> autoCloseSeconds;
        std::function<std::optional<std::string>(const std::string& bundleID)> appName;
        std::function<AppCalendar()> calendar;
        std::function<AppLanguage::Resolved()> language;
    };

    // The judge's bookkeeping at one moment.
    struct State {
        std::vector<LaneKey> order;
        std::map<LaneKey, bool> holding; // lanes holding a frame
        std::map<LaneKey, bool> delayed; // lanes with a running delay
        std::vector<Date> decided;
        std::optional<Date> latestDecided;
        bool isJudging = false;
        std::size_t waiters = 0;
        std::optional<std::string> ruleSnapshot;
    };

    static std::shared_ptr<QuickJudge> make(Environment environment);

    QuickJudge(const QuickJudge&) = delete;
    QuickJudge& operator=(const QuickJudge&) = delete;

    // The full effective rule list (built-in rules, then custom rules): the lanes of the rules that
    // are on. Unchanged lanes keep their frames and timers; changed and removed ones are dropped.
    boost::asio::awaitable<void> configure(std::vector<ContextRule> rules);
    // A captured frame; returns once every lane took it and the judgments it started at once ended.
    boost::asio::awaitable<void> submit(Request request);
    // Starts submit without waiting for it, as the recorder hands frames over (from any thread).
    void submitDetached(Request request);
    // Cancels every lane timer and refuses later frames; a judgment that runs ends on its own.
    boost::asio::awaitable<void> stop();

    boost::asio::awaitable<State> state();

    // Asks the model about one frame under the rule (the store reads, the images, the prompt) and
    // decodes its answer. Throws what the store or the gateway throws.
    boost::asio::awaitable<Asked> ask(ContextRule rule, Request request, std::optional<std::string> snapshot);
    // The AI-memory notes about the frame's app and site; none when there are none.
    static std::optional<std::string> memoryText(const Request& request, ContextStore& store,
        const std::function<std::optional<std::string>(const std::string&)>& appName);

private:
    // Held by reference: a lane that a reconfiguration keeps is the same object, and a judgment
    // that outlives its lane still finishes on it.
    struct Lane {
        Lane(LaneKey key, RuleTrigger trigger, RuleHold hold);
        // A cancelled timer's action never runs, even when it already fired and waits to run.
        void cancelHold();
        void cancelDelay();
        void cancelTimers();

        LaneKey key;
        RuleTrigger trigger;
        RuleHold hold = RuleHold::none;
        QuickJudgmentQueue<Request> queue;
        BootTimer holdTimer;
        BootTimer delayTimer;
        std::uint64_t holdTicket = 0;
        std::uint64_t delayTicket = 0;
        bool isScreenStale = false;
        QuickScreenshot lastImage;
        std::optional<Date> lastTime;
    };
    struct FrameValues;

    explicit QuickJudge(Environment environment);

    void configureIsolated(std::vector<ContextRule> rules);
    boost::asio::awaitable<void> submitIsolated(Request request);
    boost::asio::awaitable<void> holdExpired(LaneKey key, std::uint64_t ticket);
    boost::asio::awaitable<void> schedule(std::shared_ptr<Lane> lane, Request request);
    boost::asio::awaitable<void> delayExpired(LaneKey key, std::uint64_t ticket, Request request);
    boost::asio::awaitable<void> run(std::shared_ptr<Lane> lane, std::optional<Request> request);
    void startHoldTimer(const std::shared_ptr<Lane>& lane);
    // Lets the frame's whole picture go once the lanes have taken it.
    void letGo(const QuickScreenshot& image) const;
    State stateIsolated() const;

    // Judging (inside and around the judging turn).
    boost::asio::awaitable<bool> judge(std::shared_ptr<Lane> lane, Request request);
    boost::asio::awaitable<bool> performJudgment(const LaneKey& key, const Request& request);
    boost::asio::awaitable<void> takeTurn();
    void releaseTurn();
    boost::asio::awaitable<bool> apply(Asked asked, const ContextRule& rule, const Request& request);
    bool isDecided(const ContextRule& rule, const Request& request) const;
    void markDecided(Date time);
    boost::asio::awaitable<Asked> askIsolated(ContextRule rule, Request request, std::optional<std::string> snapshot);
    Date now() const;

    const Actor actor_;
    const Environment environment_;
    const Log log_ { "quick" };
    std::map<LaneKey, std::shared_ptr<Lane>> lanes_;
    std::vector<LaneKey> order_;
    std::map<std::string, ContextRule, std::less<>> rules_;
    std::optional<std::string> ruleSnapshot_;
    std::optional<Date> lastFrameTime_;
    std::deque<Date> decided_;
    bool isJudging_ = false;
    std::deque<OneShot<void>> judgeWaiters_;
    std::optional<Date> latestDecided_;
    std::map<std::string, std::deque<Date>, std::less<>> judgedByRule_;
    std::deque<std::string> starting_;
    bool stopped_ = false;
};

} // namespace quorvel
