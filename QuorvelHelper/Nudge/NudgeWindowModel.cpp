#include "QuorvelHelper/Nudge/NudgeWindowModel.hpp"

namespace quorvel {

void NudgeWindowModel::toggleSelection(ContextID id)
{
    auto selection = selection_;
    if (!selection.erase(id))
        selection.insert(id);
    setSelection(std::move(selection));
}

} // namespace quorvel
