#pragma once

#include <memory>

#include "QuorvelHelper/Quick/QuickJudge.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"

namespace quorvel {

class ContextAnalyzer;
class ModelConnections;
class ModelGateway;

// The quick judge as the helper runs it: on the runtime's worker pool (text recognition blocks),
// over the program's shared store, clock, rule run times and model gateway, with Tesseract as the
// recogniser, the judgment log of this bundle, the analysis for chained rules and pending work,
// and the helper's recording, auto-close and language settings. Call it on the main thread.
QuickJudge::Environment helperQuickJudgeEnvironment(std::shared_ptr<ContextAnalyzer> analyzer);

// Makes the judge ask its models through the gateway (the quick task) and read the rules' models
// from the connections, which live on `main`.
void connectModelGateway(QuickJudge::Environment& environment, std::shared_ptr<ModelGateway> gateway,
    std::shared_ptr<ModelConnections> connections, Executor main);

// A frame of the recorder as the judge takes it.
QuickJudge::Request quickJudgeRequest(const FrameRecorder::Request& frame);

} // namespace quorvel
