#pragma once

#include <cstdint>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Quorvel/ContextEditing/ContextMenuEnvironment.hpp"
#include "SharedUI/Menus/MenuItem.hpp"

namespace quorvel {

// The menu pieces that every menu of a context shares (the timetable's row menu, the main menu's
// context commands, the inspector): each item acts on the values it was built with. Items that
// go through a request of the window are disabled without it.
namespace ContextMenuItems {

// One toggle per productivity, the context's own checked; choosing either sets it (no click is
// recorded; choosing the current one records no correction).
std::vector<MenuItem> productivity(const ContextRecord& context, const ContextMenuEnvironment& environment);

// One item per candidate, titled with its name as stored, which opens the merge sheet at its
// confirmation; a divider when there are candidates; then the search item, which opens the
// sheet at its picker. Each records its click first.
std::vector<MenuItem> merge(std::int64_t contextID, const std::vector<ContextRecord>& candidates,
    const ContextMenuEnvironment& environment, UsageEvent::Control candidateControl,
    UsageEvent::Control searchControl);

// One toggle per project (checked for the context's project), a divider when there are
// projects, "no project" (checked when the user chose none), a divider and "new project", which
// asks the window's new-project request for the context.
std::vector<MenuItem> projects(
    const ContextRecord& context, const std::vector<ProjectRecord>& projects, const ContextMenuEnvironment& environment);

// Flags (through the window's flag request, which opens the editor) or, for a flagged context,
// removes the flag at once; records `flagControl` or `unflagControl` first.
MenuItem flag(std::int64_t contextID, bool isFlagged, const ContextMenuEnvironment& environment,
    UsageEvent::Control flagControl, UsageEvent::Control unflagControl);

} // namespace ContextMenuItems

} // namespace quorvel
