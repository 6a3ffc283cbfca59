#include "Quorvel/Rules/RuleModelButton.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

RuleModelButton::RuleModelButton(std::shared_ptr<ModelConnections> store, std::string rule, ModelServices services,
    std::function<AppLanguage::Resolved()> language)
    : store_(std::move(store))
    , rule_(std::move(rule))
    , services_(std::move(services))
    , language_(std::move(language))
{
    observer_ = store_->addObserver([this](ModelConnections::Field field) {
        if (field == ModelConnections::Field::assignments || field == ModelConnections::Field::connections)
            onChange_.notify();
    });
}

RuleModelButton::~RuleModelButton()
{
    store_->removeObserver(observer_);
}

RuleModelButton::Label RuleModelButton::label() const
{
    const auto language = language_();
    const auto assignment = store_->assignments().find(rule_);
    if (assignment == store_->assignments().end())
        return { std::nullopt, localizedString("modelAssignmentNone", language), false };
    Label label { std::nullopt, assignment->second.model.name, true };
    if (const auto connection = store_->connection(assignment->second.connectionID)) {
        label.connection
            = isCompatible(connection->kind) ? connection->name : shortName(connection->kind).resolved(language);
    }
    return label;
}

void RuleModelButton::click()
{
    services_.trackClick(UsageEvent::Control::settingsModelAssign);
    if (isPicking_)
        return;
    isPicking_ = true;
    onChange_.notify();
}

void RuleModelButton::pickerClosed()
{
    if (!isPicking_)
        return;
    isPicking_ = false;
    onChange_.notify();
}

} // namespace quorvel
