#include "Quorvel/ContextEditing/ContextFlagLine.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

std::string ContextFlagLine::text(AppLanguage::Resolved language) const
{
    return showsReason() ? reason : localizedString("flagged", language);
}

} // namespace quorvel
