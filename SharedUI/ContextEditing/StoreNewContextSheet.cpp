#include "SharedUI/ContextEditing/StoreNewContextSheet.hpp"

namespace quorvel {

StoreNewContextSheet::StoreNewContextSheet(std::shared_ptr<ProjectCatalog> catalog, ContextEditServices services,
    std::function<void()> onSaved, std::function<void()> dismiss, std::function<AppLanguage::Resolved()> language)
    : catalog_(std::move(catalog))
{
    const Executor executor = services.executor;
    sheet_ = NewContextSheet::make(catalog_->projects(),
        { .save = NewContextSheet::creating(std::move(services), std::move(onSaved)),
            .dismiss = std::move(dismiss),
            .executor = executor,
            .language = std::move(language) });
    listener_ = catalog_->onChange().add([this] { sheet_->setProjects(catalog_->projects()); });
}

StoreNewContextSheet::~StoreNewContextSheet()
{
    catalog_->onChange().remove(listener_);
}

} // namespace quorvel
