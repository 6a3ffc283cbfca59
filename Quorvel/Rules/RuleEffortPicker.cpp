#include "Quorvel/Rules/RuleEffortPicker.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

RuleEffortPicker::RuleEffortPicker(
    std::shared_ptr<ModelConnections> store, std::string rule, std::function<AppLanguage::Resolved()> language)
    : store_(std::move(store))
    , rule_(std::move(rule))
    , language_(std::move(language))
{
    observer_ = store_->addObserver([this](ModelConnections::Field field) {
        if (field == ModelConnections::Field::assignments || field == ModelConnections::Field::models)
            onChange_.notify();
    });
}

RuleEffortPicker::~RuleEffortPicker()
{
    store_->removeObserver(observer_);
}

std::string RuleEffortPicker::title() const
{
    return localizedString("modelSettingsEffort", language_());
}

std::vector<RuleChoice<std::optional<Effort>>> RuleEffortPicker::options() const
{
    const auto language = language_();
    std::vector<RuleChoice<std::optional<Effort>>> options;
    for (const auto& effort : store_->efforts(rule_))
        options.push_back({ effort, titleOrDefault(effort).resolved(language) });
    return options;
}

std::optional<Effort> RuleEffortPicker::selected() const
{
    const auto assignment = store_->assignments().find(rule_);
    return assignment == store_->assignments().end() ? std::nullopt : assignment->second.effort;
}

bool RuleEffortPicker::isEnabled() const
{
    if (!store_->assignments().contains(rule_))
        return false;
    const auto efforts = store_->efforts(rule_);
    return efforts.size() > 1 || (efforts.size() == 1 && efforts.front());
}

void RuleEffortPicker::choose(std::optional<Effort> effort)
{
    store_->setEffort(effort, rule_);
}

} // namespace quorvel
