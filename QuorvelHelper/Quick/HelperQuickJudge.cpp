#include "QuorvelHelper/Quick/HelperQuickJudge.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ModelConnectionsEnvironment.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/QuickJudgmentLog.hpp"
#include "Foundation/CallOn.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/ScreenTextRecognizer.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Quick/QuickPromptTexts.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

QuickJudge::Environment helperQuickJudgeEnvironment(std::shared_ptr<ContextAnalyzer> analyzer)
{
    const auto gateway = sharedModelGateway();
    const auto connections = sharedModelConnections();
    QuickJudge::Environment environment;
    environment.executor = Runtime::shared().workerExecutor();
    environment.store = AppChannel::store();
    environment.clock = Runtime::shared().clock();
    environment.runTimes = RuleRunTimes::shared();
    environment.recognizer = makeTesseractRecognizer();
    environment.judgmentLog
        = std::make_shared<QuickJudgmentLog>(AppChannel::bundleIdentifier(), AppChannel::supportDirectory());
    environment.answer = [gateway](QuickJudge::ModelQuestion question) {
        return gateway->answer(std::move(question.rule), ModelTask::quick, std::move(question.instructions),
            std::move(question.prompt), std::move(question.schema), std::move(question.images),
            std::move(question.actions));
    };
    environment.modelsReady = [gateway](std::vector<std::string> rules) {
        return gateway->refreshConnections(std::move(rules));
    };
    environment.assignment = [connections](std::string rule) {
        auto read = [connections, rule]() -> std::optional<QuickJudge::AssignedModel> {
            const auto& assignments = connections->assignments();
            const auto found = assignments.find(rule);
            if (found == assignments.end())
                return std::nullopt;
            std::optional<std::string> effort;
            if (found->second.effort)
                effort = std::string(rawValue(*found->second.effort));
            return QuickJudge::AssignedModel { found->second.model.id, effort };
        };
        return callOn(MainExecutor::get(), std::move(read));
    };
    if (analyzer) {
        environment.runStarted = [analyzer](std::string rule) { return analyzer->runStarted(std::move(rule)); };
        environment.runFinished = [analyzer](std::string rule) { return analyzer->runFinished(std::move(rule)); };
        environment.hasPendingRecording = [analyzer] { return analyzer->hasPendingRecording(); };
    }
    environment.projectInputs = QuickPromptTexts::projectInputs;
    environment.productivityCorrections = QuickPromptTexts::productivityCorrections;
    environment.captureInterval = [] { return RecordingSettings::captureInterval(); };
    environment.recordingOn = [clock = environment.clock] {
        return RecordingSettings::recordingEnabled() && !RecordingSettings::recordingStop(clock->now());
    };
    environment.autoCloseSeconds = [] { return ContextSettings::autoCloseInterval(); };
    environment.appName = [](const std::string& bundleID) { return AppChannel::appName(bundleID); };
    environment.calendar = [] { return AppChannel::calendar(); };
    environment.language = [] { return AppChannel::resolvedLanguage(); };
    return environment;
}

} // namespace quorvel
