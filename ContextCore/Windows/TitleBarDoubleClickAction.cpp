#include "ContextCore/Windows/TitleBarDoubleClickAction.hpp"

namespace quorvel {

TitleBarDoubleClickAction titleBarDoubleClickAction(std::optional<std::string_view> action, bool miniaturizes)
{
    if (!action)
        return miniaturizes ? TitleBarDoubleClickAction::minimize : TitleBarDoubleClickAction::zoom;
    if (*action == "Minimize")
        return TitleBarDoubleClickAction::minimize;
    if (*action == "None")
        return TitleBarDoubleClickAction::none;
    return TitleBarDoubleClickAction::zoom;
}

} // namespace quorvel
