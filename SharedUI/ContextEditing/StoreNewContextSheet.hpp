#pragma once

#include <functional>
#include <memory>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/NewContextSheet.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"

namespace quorvel {

// The new context sheet as the programs show it: the catalog's projects, followed while the
// sheet is open, and the store's save (NewContextSheet::creating), which runs `onSaved` once the
// context is made, before the sheet closes.
class StoreNewContextSheet {
public:
    StoreNewContextSheet(std::shared_ptr<ProjectCatalog> catalog, ContextEditServices services,
        std::function<void()> onSaved, std::function<void()> dismiss, std::function<AppLanguage::Resolved()> language);
    ~StoreNewContextSheet();
    StoreNewContextSheet(const StoreNewContextSheet&) = delete;
    StoreNewContextSheet& operator=(const StoreNewContextSheet&) = delete;

    const std::shared_ptr<NewContextSheet>& sheet() const { return sheet_; }

private:
    std::shared_ptr<ProjectCatalog> catalog_;
    std::shared_ptr<NewContextSheet> sheet_;
    ChangeCallbacks::Id listener_;
};

} // namespace quorvel
