#include "ContextCore/Records/ContextNameRules.hpp"

namespace quorvel::ContextNameRules {

Name chooseName(const Name& current, const std::vector<Name>& absorbed, const std::string& suggestion)
{
    if (current.isSetByUser)
        return current;
    for (const Name& name : absorbed) {
        if (name.isSetByUser)
            return { name.name, true };
    }
    if (!suggestion.empty())
        return { suggestion, false };
    return { current.name, false };
}

Name applySuggestion(const Name& current, const std::string& suggestion)
{
    if (current.isSetByUser || suggestion.empty())
        return current;
    return { suggestion, current.isSetByUser };
}

} // namespace quorvel::ContextNameRules
