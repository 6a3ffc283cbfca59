#pragma once

#include <string>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The title and help of the pin action, shared by every place that pins or unpins contexts.
// `isPinned` true means the action unpins: the one context is pinned, or every context of a
// non-empty selection is (PinAction::unpin).
std::string contextPinActionTitle(bool isPinned, AppLanguage::Resolved language);
// The title, a line break, then what the action's result means.
std::string contextPinHelpText(bool isPinned, AppLanguage::Resolved language);

} // namespace quorvel
