#pragma once

#include <memory>

#include "QuorvelHelper/Analysis/AnalysisModelPasses.hpp"
#include "QuorvelHelper/Analysis/ContextAnalyzer.hpp"

namespace quorvel {

class AnalysisPasses;
class FrameRecorder;

// The analysis as the helper runs it: over the program's shared store (none when it could not be
// opened), the runtime's executor and clock, the helper-wide rule run times, the shared model
// gateway's readiness check, the recorder's pruning of old segments and the stored capture
// interval, with the app-language calendar. Call it on the main thread (it makes the shared
// gateway when there is none yet).
ContextAnalyzer::Environment helperAnalysisEnvironment(
    std::shared_ptr<FrameRecorder> recorder, std::shared_ptr<AnalysisPasses> passes);

// The passes as the helper runs them: the shared store and model gateway, the runtime's clock,
// the app-language calendar and language, the stored capture interval and session gap, the
// segment reader, and the rules and batch in progress of `analyzer` (none: every rule counts as
// off). Call it on the main thread.
AnalysisModelPasses::Environment helperPassesEnvironment(std::shared_ptr<std::weak_ptr<ContextAnalyzer>> analyzer);

// The helper's analysis with its model passes.
std::shared_ptr<ContextAnalyzer> makeHelperAnalyzer(std::shared_ptr<FrameRecorder> recorder);

} // namespace quorvel
