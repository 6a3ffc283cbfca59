#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The inspector's line of a flag, of a context or of a session: the flag symbol, the reason (or
// "flagged" in the inspector's ink when it is empty), which edits the flag when clicked, and a
// remove button whose help names the remove shortcut when there is one.
struct ContextFlagLine {
    // Points.
    static constexpr double spacing = 6;
    static constexpr double symbolSize = 10;
    static constexpr double symbolTopPadding = 3;
    static constexpr double removeSide = 16;
    static constexpr double removeSymbolSize = 9;
    static constexpr double topPadding = 6;
    static constexpr double leadingPadding = 8;
    static constexpr double bottomPadding = 6;
    static constexpr double trailingPadding = 4;
    static constexpr double cornerRadius = 8;
    static constexpr ColorToken flagColor = ColorToken::overBudget; // the system orange
    static constexpr ColorToken background = ColorToken::overBudgetSoft;

    std::string reason; // as stored; may be empty
    std::optional<ShortcutAction> removeShortcut;
    std::function<void()> onEdit;
    std::function<void()> onRemove;

    bool showsReason() const { return !reason.empty(); }
    // The reason, or the "flagged" text for an empty one.
    std::string text(AppLanguage::Resolved language) const;
    ColorToken textColor() const { return showsReason() ? ColorToken::label : ColorToken::inspectorInk; }
};

} // namespace quorvel
