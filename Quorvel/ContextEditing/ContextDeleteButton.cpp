#include "Quorvel/ContextEditing/ContextDeleteButton.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

SymbolLabel ContextDeleteButton::label(AppLanguage::Resolved language)
{
    return { localizedString("contextDeleteMenu", language), "trash" };
}

void ContextDeleteButton::press(const std::function<void(UsageEvent::Control)>& trackClick) const
{
    trackClick(control);
    if (request)
        request->context.set(context);
}

} // namespace quorvel
