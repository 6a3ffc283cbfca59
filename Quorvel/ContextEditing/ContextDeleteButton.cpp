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

MenuItem ContextDeleteButton::item(AppLanguage::Resolved language, std::function<void(UsageEvent::Control)> trackClick) const
{
    auto label = ContextDeleteButton::label(language);
    return { .title = std::move(label.title),
        .symbol = std::move(label.symbol),
        .isDestructive = true,
        .action = [button = *this, trackClick = std::move(trackClick)] { button.press(trackClick); } };
}

} // namespace quorvel
