#pragma once

#include <memory>

#include "QuorvelHelper/Rules/RuleTriggers.hpp"

namespace quorvel {

class ContextAnalyzer;
class QuickJudge;

// The rule triggers as the helper runs them: on the main executor with the runtime's clock, the
// shared notification center, the system's wake events and the shared rule store; fires go to the
// analysis, and a changed rule list goes to the quick judge, then to the analysis. Call it on the
// main thread.
RuleTriggers::Environment helperRuleTriggersEnvironment(
    std::shared_ptr<ContextAnalyzer> analyzer, std::shared_ptr<QuickJudge> judge);

} // namespace quorvel
