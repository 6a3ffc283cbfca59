#pragma once

#include <memory>

#include "QuorvelHelper/Quick/QuickJudge.hpp"

namespace quorvel {

class ContextAnalyzer;

// The quick judge as the helper runs it: on the runtime's worker pool (text recognition blocks),
// over the program's shared store, clock, rule run times and model gateway, with Tesseract as the
// recogniser, the judgment log of this bundle, the analysis for chained rules and pending work,
// and the helper's recording, auto-close and language settings. Call it on the main thread.
QuickJudge::Environment helperQuickJudgeEnvironment(std::shared_ptr<ContextAnalyzer> analyzer);

} // namespace quorvel
