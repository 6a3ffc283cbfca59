#pragma once

#include <functional>
#include <memory>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "SharedUI/Menus/MenuItem.hpp"
#include "SharedUI/Icons/SymbolLabel.hpp"

namespace quorvel {

// The destructive item that asks to delete a context, in the inspector's menu and the row menu:
// always enabled, it records its click and, when its window gave it a request, puts a copy of
// the context there for the window to confirm.
struct ContextDeleteButton {
    ContextRecord context;
    std::shared_ptr<ContextDeleteRequest> request; // none where no window shows the confirmation
    UsageEvent::Control control = UsageEvent::Control::inspectorDelete;

    static SymbolLabel label(AppLanguage::Resolved language);
    void press(const std::function<void(UsageEvent::Control)>& trackClick) const;
    // The button as a menu's entry, without a shortcut of its own.
    MenuItem item(AppLanguage::Resolved language, std::function<void(UsageEvent::Control)> trackClick) const;
};

} // namespace quorvel
