#include "Quorvel/Rules/RuleEditorModel.hpp"

#include <algorithm>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Text.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Quorvel/Rules/PromptEditor.hpp"
#include "Quorvel/Rules/PromptEditorController.hpp"

namespace quorvel {

RuleEditorModel::RuleEditorModel(Sources sources, ContextRule draft, std::function<void()> close)
    : sources_(std::move(sources))
    , draft_(std::move(draft))
    , close_(std::move(close))
    , promptEditor_(std::make_shared<PromptEditorController>())
    , modelButton_(sources_.models, draft_.id, sources_.services, sources_.language)
    , effortPicker_(sources_.models, draft_.id, sources_.language)
    , observer_(
          sources_,
          [this] {
              if (!isSaving_)
                  onChange_.notify();
          },
          [this] { onChange_.notify(); })
{
}

std::string RuleEditorModel::text(std::string_view key) const
{
    return localizedString(key, language());
}

std::vector<RuleEditorModel::SectionHeader> RuleEditorModel::sections() const
{
    return {
        { Section::nameAndState, std::nullopt },
        { Section::warnings, std::nullopt },
        { Section::triggers, text("ruleTriggersSection") },
        { Section::timing, std::nullopt },
        { Section::model, text("ruleModelSection") },
        { Section::prompt, text("rulePromptSection") },
        { Section::actions, std::nullopt },
    };
}

std::vector<ContextRule> RuleEditorModel::otherRules() const
{
    const auto& store = *sources_.store;
    auto rules = store.settings().rules(language(), store.quickIsOn());
    std::erase_if(rules, [&](const ContextRule& rule) { return rule.id == draft_.id; });
    return rules;
}

std::vector<std::string> RuleEditorModel::warnings() const
{
    const auto language = this->language();
    std::vector<std::string> warnings;
    for (const auto& problem : draft_.problems())
        warnings.push_back(problem.message(language));
    if (const auto problem = sources_.models->problem(draft_.id))
        warnings.push_back(problem->resolved(language));
    return warnings;
}

bool RuleEditorModel::canRunNow() const
{
    return draft_.isOn && draft_.canRun();
}

std::vector<ContextRule> RuleEditorModel::dependents() const
{
    return sources_.store->settings().dependents(draft_.id, language());
}

bool RuleEditorModel::isResetAllowed() const
{
    const auto rule = builtIn();
    return rule && sources_.store->settings().isModified(*rule);
}

std::vector<RuleTriggerEditor> RuleEditorModel::triggerEditors()
{
    const auto others = otherRules();
    const bool runnable = canRunNow();
    std::vector<RuleTriggerEditor> editors;
    for (std::size_t index = 0; index < draft_.triggers.size(); ++index) {
        editors.emplace_back(draft_.triggers[index], index > 0, others, runnable, language(),
            RuleTriggerEditor::Actions {
                [this, index](const RuleTrigger& trigger) { setTrigger(index, trigger); },
                [this] { runNow(); },
                [this, index] { removeTrigger(index); },
            });
    }
    return editors;
}

std::vector<RuleChoice<RuleHold>> RuleEditorModel::holdChoices() const
{
    std::vector<RuleChoice<RuleHold>> choices;
    for (const auto hold : allCases<RuleHold>())
        choices.push_back({ hold, title(hold, language()) });
    return choices;
}

std::vector<RuleChoice<RuleRest>> RuleEditorModel::restChoices() const
{
    std::vector<RuleChoice<RuleRest>> choices;
    for (const auto rest : allCases<RuleRest>())
        choices.push_back({ rest, title(rest, language()) });
    return choices;
}

RulePromptSection RuleEditorModel::promptSection() const
{
    return RulePromptSection(draft_, language());
}

void RuleEditorModel::setName(std::string name)
{
    change([&](ContextRule& rule) { rule.name = std::move(name); });
}

void RuleEditorModel::setOn(bool isOn)
{
    change([&](ContextRule& rule) { rule.isOn = isOn; });
}

void RuleEditorModel::setTrigger(std::size_t index, RuleTrigger trigger)
{
    if (index >= draft_.triggers.size())
        return;
    change([&](ContextRule& rule) { rule.triggers[index] = std::move(trigger); });
}

void RuleEditorModel::addTrigger()
{
    RuleTrigger trigger;
    trigger.kind = RuleTriggerKind::screenChanged;
    trigger.parts = { RuleScreenPart::app };
    trigger.interval = RuleDuration::hour;
    change([&](ContextRule& rule) { rule.triggers.push_back(std::move(trigger)); });
}

void RuleEditorModel::removeTrigger(std::size_t index)
{
    if (index >= draft_.triggers.size())
        return;
    change([&](ContextRule& rule) { rule.triggers.erase(rule.triggers.begin() + static_cast<std::ptrdiff_t>(index)); });
}

void RuleEditorModel::setHold(RuleHold hold)
{
    change([&](ContextRule& rule) { rule.hold = hold; });
}

void RuleEditorModel::setRest(RuleRest rest)
{
    change([&](ContextRule& rule) { rule.rest = rest; });
}

void RuleEditorModel::setPrompt(std::string prompt)
{
    change([&](ContextRule& rule) { rule.prompt = std::move(prompt); });
}

void RuleEditorModel::runNow()
{
    if (canRunNow() && sources_.relay)
        sources_.relay->postSoon(ProcessRelay::Command::runRule, draft_.id);
}

void RuleEditorModel::close()
{
    // The page may go with the call: nothing of it is touched afterwards.
    const auto close = close_;
    if (close)
        close();
}

RuleEditorModel::Alert RuleEditorModel::deleteAlert() const
{
    const auto language = this->language();
    const auto count = static_cast<std::int64_t>(dependents().size());
    return {
        localizedString(localized::ruleDeleteAlertTitle(draft_.name), language),
        count > 0 ? std::optional(localizedString(localized::ruleDeleteAlertMessage(count), language))
                  : std::nullopt,
        text("commonDelete"),
        true,
        text("commonCancel"),
    };
}

void RuleEditorModel::requestDelete()
{
    if (builtIn() || isConfirmingDelete_)
        return;
    isConfirmingDelete_ = true;
    onChange_.notify();
}

void RuleEditorModel::confirmDelete()
{
    if (!isConfirmingDelete_)
        return;
    isConfirmingDelete_ = false;
    // Hearing of the deletion may drop this page: nothing of it is touched after the store call.
    const auto store = sources_.store;
    const auto id = draft_.id;
    const auto close = close_;
    store->deleteRule(id);
    if (close)
        close();
}

void RuleEditorModel::cancelDelete()
{
    if (!isConfirmingDelete_)
        return;
    isConfirmingDelete_ = false;
    onChange_.notify();
}

RuleEditorModel::Alert RuleEditorModel::resetAlert() const
{
    return {
        localizedString(localized::ruleResetAlertTitle(draft_.name), language()),
        std::nullopt,
        text("ruleResetConfirm"),
        false,
        text("commonCancel"),
    };
}

void RuleEditorModel::requestReset()
{
    if (!isResetAllowed() || isConfirmingReset_)
        return;
    isConfirmingReset_ = true;
    onChange_.notify();
}

void RuleEditorModel::confirmReset()
{
    const auto rule = builtIn();
    if (!isConfirmingReset_ || !rule)
        return;
    isConfirmingReset_ = false;
    auto& store = *sources_.store;
    store.resetRule(*rule);
    if (auto reset = store.settings().rule(draft_.id, language(), store.quickIsOn()))
        change([&](ContextRule& draft) { draft = std::move(*reset); });
    else
        onChange_.notify();
}

void RuleEditorModel::cancelReset()
{
    if (!isConfirmingReset_)
        return;
    isConfirmingReset_ = false;
    onChange_.notify();
}

void RuleEditorModel::save()
{
    ContextRule stored = draft_;
    if (trimmingWhitespaceAndNewlines(stored.name).empty()) {
        auto& store = *sources_.store;
        if (const auto kept = store.settings().rule(stored.id, language(), store.quickIsOn()))
            stored.name = kept->name;
    }
    isSaving_ = true;
    sources_.store->save(stored);
    isSaving_ = false;
}

} // namespace quorvel
