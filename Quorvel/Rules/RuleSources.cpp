#include "Quorvel/Rules/RuleSources.hpp"

#include "AppSupport/RuleStore.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

RuleSourcesObserver::RuleSourcesObserver(
    const RuleSources& sources, std::function<void()> storeChanged, std::function<void()> modelsChanged)
    : models_(sources.models)
{
    if (sources.center) {
        store_ = sources.center->addObserver(RuleStore::didChangeNotification, std::nullopt,
            [changed = std::move(storeChanged)](const Notification&) { changed(); });
    }
    modelsObserver_ = models_->addObserver([changed = std::move(modelsChanged)](ModelConnections::Field field) {
        using Field = ModelConnections::Field;
        if (field == Field::assignments || field == Field::connections || field == Field::failures
            || field == Field::helperFailureMessages)
            changed();
    });
}

RuleSourcesObserver::~RuleSourcesObserver()
{
    models_->removeObserver(modelsObserver_);
}

} // namespace quorvel
