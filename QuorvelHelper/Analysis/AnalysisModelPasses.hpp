#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextCore/Rules/RuleAction.hpp"
#include "ContextCore/Rules/RuleAnswer.hpp"
#include "ContextCore/Rules/RuleTarget.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Bytes.hpp"
#include "ModelCore/ModelTask.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "QuorvelHelper/Analysis/AnalysisPasses.hpp"

namespace quorvel {

class ContextStore;

// The analysis passes over the store and the model: each reads what its rule is shown from the
// store, asks the rule's model and turns the answer into the run's plan or into store edits.
// Without a store every pass returns without effect.
class AnalysisModelPasses : public AnalysisPasses {
public:
    // One model call of a rule: the decoded answer holding every given action's list.
    using Answer = std::function<boost::asio::awaitable<RuleAnswer>(std::string rule, ModelTask task,
        std::string instructions, std::string prompt, std::string schema, std::vector<Bytes> images,
        std::vector<RuleAction> actions, CancellationToken token)>;

    struct Environment {
        std::shared_ptr<ContextStore> store; // none: nothing is analysed
        Answer answer;
        std::function<Date()> now;
        std::function<AppCalendar()> calendar; // the app-language calendar in the current zone
        std::function<AppLanguage::Resolved()> language;
        std::function<int()> captureInterval; // seconds per recorded frame
        std::function<double()> sessionGap; // seconds
        std::function<std::unique_ptr<SegmentFrameReader>()> frameReader;
        // Whether the rule is still among the rules in effect and on.
        std::function<boost::asio::awaitable<bool>(std::string rule)> ruleIsOn;
        // The first frame time of the batch under analysis; none when no batch is.
        std::function<boost::asio::awaitable<std::optional<Date>>()> analyzingSince;
    };

    explicit AnalysisModelPasses(Environment environment);

    boost::asio::awaitable<void> logActivities(
        ContextRule rule, std::shared_ptr<AnalysisRun> run, CancellationToken token) override;
    boost::asio::awaitable<BatchPlan> linkActivities(ContextRule rule, BatchPlan plan, CancellationToken token) override;
    boost::asio::awaitable<std::vector<SessionPlan>> splitSessions(
        ContextRule rule, BatchPlan plan, CancellationToken token) override;
    boost::asio::awaitable<void> resplit(
        ContextRule rule, std::vector<std::int64_t> contextIDs, CancellationToken token) override;
    boost::asio::awaitable<std::vector<std::int64_t>> consolidateContexts(
        ContextRule rule, CancellationToken token) override;
    boost::asio::awaitable<void> writeMemory(ContextRule rule, CancellationToken token) override;
    boost::asio::awaitable<bool> memoryHasDaysToReflect() override;

    // One context whose unsessioned activities the split rule places into sessions.
    struct SplitTarget {
        struct Activity {
            SessionPlan::ActivityRef ref;
            Date start;
            Date end;
            std::string text;
        };
        struct Session {
            SessionRecord session;
            std::vector<ActivityRecord> activities; // by start
        };

        PlanContextRef ref;
        std::string name;
        std::optional<Session> last; // the current session
        std::vector<Activity> activities; // by start
    };

    // The contexts of the plan's linked activities, each with its stored activities without a
    // session.
    boost::asio::awaitable<std::vector<SplitTarget>> splitTargets(BatchPlan plan);
    // The session plans of the targets that have activities, as the rule's model and the session
    // gap place them.
    boost::asio::awaitable<std::vector<SessionPlan>> planSessions(
        ContextRule rule, std::vector<SplitTarget> targets, CancellationToken token);

private:
    // Asks the rule's model with the instructions and schema of the prompt's actions for the
    // target; answers the reply cut to those actions.
    boost::asio::awaitable<RuleAnswer> ask(const ContextRule& rule, RuleTarget target, ModelTask task,
        std::string prompt, bool withMemory, std::vector<Bytes> images, CancellationToken token);
    // Reads every frame of the segment into the handler; SegmentReadError when it cannot.
    void readFrames(const std::string& path, const SegmentFrameReader::DecodedFrameHandler& each) const;

    const Environment environment_;
};

} // namespace quorvel
