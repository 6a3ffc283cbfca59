#include "QuorvelHelper/Analysis/HelperAnalysis.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

ContextAnalyzer::Environment helperAnalysisEnvironment(
    std::shared_ptr<FrameRecorder> recorder, std::shared_ptr<AnalysisPasses> passes)
{
    ContextAnalyzer::Environment environment;
    environment.executor = Runtime::shared().executor();
    environment.store = AppChannel::store();
    environment.clock = Runtime::shared().clock();
    environment.passes = std::move(passes);
    environment.runTimes = RuleRunTimes::shared();
    environment.modelsReady = [gateway = sharedModelGateway()](std::vector<std::string> rules) {
        return gateway->refreshConnections(std::move(rules));
    };
    if (recorder) {
        environment.pruneOldSegments = [recorder] { return recorder->pruneOldSegments(); };
        environment.hasRoom = [recorder] { return recorder->leavesReserve(); };
    }
    environment.captureInterval = [] { return RecordingSettings::captureInterval(); };
    environment.calendar = [] { return AppChannel::calendar(); };
    return environment;
}

AnalysisModelPasses::Environment helperPassesEnvironment(std::shared_ptr<std::weak_ptr<ContextAnalyzer>> analyzer)
{
    AnalysisModelPasses::Environment environment;
    environment.store = AppChannel::store();
    environment.answer = [gateway = sharedModelGateway()](std::string rule, ModelTask task, std::string instructions,
                             std::string prompt, std::string schema, std::vector<Bytes> images,
                             std::vector<RuleAction> actions, CancellationToken token) {
        return gateway->answer(std::move(rule), task, std::move(instructions), std::move(prompt), std::move(schema),
            std::move(images), std::move(actions), std::move(token));
    };
    environment.now = [clock = Runtime::shared().clock()] { return clock->now(); };
    environment.calendar = [] { return AppChannel::calendar(); };
    environment.language = [] { return AppChannel::resolvedLanguage(); };
    environment.captureInterval = [] { return RecordingSettings::captureInterval(); };
    environment.sessionGap = [] { return ContextSettings::sessionGap(); };
    environment.frameReader = [] { return makeSegmentFrameReader(); };
    environment.ruleIsOn = [analyzer](std::string rule) -> boost::asio::awaitable<bool> {
        const auto running = analyzer->lock();
        if (!running)
            co_return false;
        co_return co_await running->isRuleOn(std::move(rule));
    };
    environment.analyzingSince = [analyzer]() -> boost::asio::awaitable<std::optional<Date>> {
        const auto running = analyzer->lock();
        if (!running)
            co_return std::nullopt;
        co_return (co_await running->state()).analyzingSince;
    };
    return environment;
}

std::shared_ptr<ContextAnalyzer> makeHelperAnalyzer(std::shared_ptr<FrameRecorder> recorder)
{
    auto analyzer = std::make_shared<std::weak_ptr<ContextAnalyzer>>();
    auto passes = std::make_shared<AnalysisModelPasses>(helperPassesEnvironment(analyzer));
    auto made = ContextAnalyzer::make(helperAnalysisEnvironment(std::move(recorder), std::move(passes)));
    *analyzer = made;
    return made;
}

} // namespace quorvel
