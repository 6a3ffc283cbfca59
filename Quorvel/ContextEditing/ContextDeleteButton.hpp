#pragma once

#include <functional>
#include <memory>

#include "AppSupport/UsageEvent.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/ContextEditing/ContextDeleteRequest.hpp"
#include "SharedUI/SymbolLabel.hpp"

namespace quorvel {

// The destructive button that asks to delete a context (the inspector's; the row menu has its
// item): always enabled, it records its click and, when its window gave it a request, puts a
// copy of the context there for the window to confirm.
struct ContextDeleteButton {
    ContextRecord context;
    std::shared_ptr<ContextDeleteRequest> request; // none where no window shows the confirmation
    UsageEvent::Control control = UsageEvent::Control::inspectorDelete;

    static SymbolLabel label(AppLanguage::Resolved language);
    void press(const std::function<void(UsageEvent::Control)>& trackClick) const;
};

} // namespace quorvel
