#include "QuorvelHelper/Quick/HelperQuickJudge.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/QuickJudgmentLog.hpp"
#include "Foundation/CallOn.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"

namespace quorvel {

namespace {

// The text recognition models, the app language's first.
std::vector<std::string> screenTextModels()
{
    if (AppChannel::resolvedLanguage() == AppLanguage::Resolved::korean)
        return { "kor", "eng" };
    return { "eng", "kor" };
}

} // namespace

QuickJudge::Environment helperQuickJudgeEnvironment(std::shared_ptr<ContextAnalyzer> analyzer)
{
    QuickJudge::Environment environment;
    // Its long steps (text recognition, the JPEG images) on a thread of its own.
    environment.executor = Runtime::shared().threadExecutor("judge");
    environment.store = AppChannel::store();
    environment.clock = Runtime::shared().clock();
    environment.runTimes = RuleRunTimes::shared();
    environment.recognizer
        = makeProcessTextRecognizer(AppChannel::helperAppURL() / "bin" / "quorvel-text-reader", screenTextModels,
            QuickJudge::modelRestSeconds);
    environment.judgmentLog
        = std::make_shared<QuickJudgmentLog>(AppChannel::bundleIdentifier(), AppChannel::supportDirectory());
    connectModelGateway(environment, sharedModelGateway(), sharedModelConnections(), MainExecutor::get());
    if (analyzer) {
        environment.runStarted = [analyzer](std::string rule) { return analyzer->runStarted(std::move(rule)); };
        environment.runFinished = [analyzer](std::string rule) { return analyzer->runFinished(std::move(rule)); };
        environment.hasPendingRecording = [analyzer] { return analyzer->hasPendingRecording(); };
    }
    environment.projectInputs = readProjectInputs;
    environment.productivityCorrections = readProductivityCorrections;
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

void connectModelGateway(QuickJudge::Environment& environment, std::shared_ptr<ModelGateway> gateway,
    std::shared_ptr<ModelConnections> connections, Executor main)
{
    environment.answer = [gateway](QuickJudge::ModelQuestion question) {
        return gateway->answer(std::move(question.rule), ModelTask::quick, std::move(question.instructions),
            std::move(question.prompt), std::move(question.schema), std::move(question.images),
            std::move(question.actions));
    };
    environment.modelsReady = [gateway](std::vector<std::string> rules) {
        return gateway->refreshConnections(std::move(rules));
    };
    environment.assignment = [connections, main](std::string rule) {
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
        return callOn(main, std::move(read));
    };
}

QuickJudge::Request quickJudgeRequest(const FrameRecorder::Request& frame)
{
    QuickJudge::Request request;
    request.time = frame.time;
    request.bundleID = frame.bundleID;
    request.isInDock = frame.isInDock;
    request.host = frame.host;
    request.title = frame.title;
    request.image = QuickScreenshot(frame.image);
    request.imageTime = frame.imageTime;
    return request;
}

} // namespace quorvel
