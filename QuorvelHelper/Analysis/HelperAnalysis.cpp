#include "QuorvelHelper/Analysis/HelperAnalysis.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ModelConnectionsEnvironment.hpp"
#include "Foundation/Runtime.hpp"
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
    if (recorder)
        environment.pruneOldSegments = [recorder] { return recorder->pruneOldSegments(); };
    environment.captureInterval = [] { return RecordingSettings::captureInterval(); };
    environment.calendar = [] { return AppChannel::calendar(); };
    return environment;
}

} // namespace quorvel
