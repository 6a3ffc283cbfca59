#include "ContextCore/Analysis/ConsolidationRules.hpp"

#include <optional>
#include <set>

namespace quorvel::ConsolidationRules {

std::vector<std::size_t> mergeable(const MergeMember& keep, std::span<const MergeMember> candidates)
{
    std::set<bool> taken { keep.isProductive };
    std::optional<bool> required;
    if (keep.isCorrected)
        required = keep.isProductive;

    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < candidates.size(); ++position) {
        const MergeMember& member = candidates[position];
        if (member.isProductive && (member.isPinned || member.isCurrent) && !keep.isProductive)
            continue;
        if (required && member.isProductive != *required)
            continue;
        if (member.isCorrected) {
            if (taken != std::set { member.isProductive })
                continue;
            required = member.isProductive;
        }
        taken.insert(member.isProductive);
        positions.push_back(position);
    }
    return positions;
}

} // namespace quorvel::ConsolidationRules
