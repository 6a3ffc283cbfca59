#include "SharedUI/ContextEditing/ContextCloseButtonLabel.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

SymbolLabel contextCloseButtonLabel(bool isClosed, AppLanguage::Resolved language)
{
    if (isClosed)
        return { localizedString("contextReopenAction", language), "arrow.uturn.backward" };
    return { localizedString("contextCloseAction", language), "checkmark" };
}

} // namespace quorvel
