#include "SharedUI/ContextEditing/ContextPinTexts.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string contextPinActionTitle(bool isPinned, AppLanguage::Resolved language)
{
    return localizedString(isPinned ? "contextUnpinAction" : "contextPinAction", language);
}

std::string contextPinHelpText(bool isPinned, AppLanguage::Resolved language)
{
    return contextPinActionTitle(isPinned, language) + "\n"
        + localizedString(isPinned ? "unpinnedMeaning" : "pinnedMeaning", language);
}

} // namespace quorvel
