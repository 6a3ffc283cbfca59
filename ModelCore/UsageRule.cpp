#include "ModelCore/UsageRule.hpp"

namespace quorvel {

std::vector<UsageRule> UsageRule::allCases()
{
    std::vector<UsageRule> rules;
    for (const ModelTask task : quorvel::allCases<ModelTask>())
        rules.push_back(builtIn(task));
    rules.push_back(custom());
    return rules;
}

LocalizedText UsageRule::title() const
{
    return task_ ? quorvel::title(*task_) : LocalizedText::key("usageCustomRules");
}

} // namespace quorvel
