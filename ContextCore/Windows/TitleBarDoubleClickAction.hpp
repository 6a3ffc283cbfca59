#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// What a double click on a window's title area does.
enum class TitleBarDoubleClickAction { zoom, minimize, none };

// From the desktop's title-bar double-click setting ("Minimize", "None", anything else zooms,
// compared exactly) and, when that setting is absent, its older minimise-on-double-click flag.
TitleBarDoubleClickAction titleBarDoubleClickAction(std::optional<std::string_view> action, bool miniaturizes);

} // namespace quorvel
