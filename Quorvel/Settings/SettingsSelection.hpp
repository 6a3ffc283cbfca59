#pragma once

#include "Quorvel/Settings/SettingsTab.hpp"
#include "SharedUI/Observed.hpp"

namespace quorvel {

// The tab the settings window shows, shared by its sidebar and its page host; any caller may
// select a tab, before or after the window is shown. It starts at the general tab on every
// launch and is never stored. Writing the tab already selected tells no one. Main thread only.
using SettingsSelection = Observed<SettingsTab>;

inline SettingsSelection makeSettingsSelection()
{
    return SettingsSelection(SettingsSelection::Tells::changes, SettingsTab::general);
}

} // namespace quorvel
