#pragma once

#include <memory>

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

} // namespace quorvel
