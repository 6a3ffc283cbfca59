#include "SharedUI/ContextEditing/ContextReturnButton.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string ContextReturnButton::help(AppLanguage::Resolved language)
{
    return localizedString("contextReturnHelp", language);
}

} // namespace quorvel
