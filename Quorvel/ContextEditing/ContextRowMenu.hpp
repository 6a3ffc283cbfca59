#pragma once

#include <optional>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Quorvel/ContextEditing/ContextMenuEnvironment.hpp"
#include "SharedUI/Menus/MenuItem.hpp"

namespace quorvel {

// The context menu of a context's row on the day timetable: the productivity, project and merge
// submenus, rename, flag, a divider, pin (open contexts only), close or reopen, and delete, each
// with the user's shortcut for it. Built afresh at each opening; its items act on the values of
// that moment.
namespace ContextRowMenu {

struct Inputs {
    std::optional<ContextRecord> context; // from the shown day; none: no items
    bool isFlagged = false;
    std::vector<ContextRecord> candidates; // the merge candidates without the context itself
    std::vector<ProjectRecord> projects;
};

std::vector<MenuItem> items(const Inputs& inputs, const ContextMenuEnvironment& environment);

} // namespace ContextRowMenu

} // namespace quorvel
