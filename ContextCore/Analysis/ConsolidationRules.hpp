#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Which of the contexts a model chose to merge may really be folded into the kept one. A
// productive context the user pinned or is working in never goes into an unproductive one; when
// the user corrected the kept context's productivity only contexts of that productivity join it;
// a context whose productivity the user corrected joins only a group that so far holds only its
// own productivity, and after it only that productivity joins.
namespace quorvel::ConsolidationRules {

struct MergeMember {
    bool isProductive = false;
    bool isCorrected = false; // the user corrected its productivity
    bool isCurrent = false; // the context of the latest screen judgment
    bool isPinned = false;

    friend bool operator==(const MergeMember&, const MergeMember&) = default;
};

// The positions (ascending) of the candidates that may be merged into `keep`.
std::vector<std::size_t> mergeable(const MergeMember& keep, std::span<const MergeMember> candidates);

} // namespace quorvel::ConsolidationRules
