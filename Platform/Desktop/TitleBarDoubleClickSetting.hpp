#pragma once

#include <optional>
#include <string>

namespace quorvel {

// What the desktop says a double click on a window's title bar does, read as the desktop's own
// title bars read it: the window preference "action-double-click-titlebar" of
// "org.gnome.desktop.wm.preferences" through GSettings, in the words titleBarDoubleClickAction
// takes: "Minimize" for "minimize", "None" for "none", and the preference as it is for anything
// else ("toggle-maximize", the default, and the rest zoom). None when the desktop's schema is not
// installed.
std::optional<std::string> titleBarDoubleClickSetting();

} // namespace quorvel
