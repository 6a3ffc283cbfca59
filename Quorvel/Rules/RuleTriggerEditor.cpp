#include "Quorvel/Rules/RuleTriggerEditor.hpp"

#include <algorithm>

#include "ContextCore/Rules/RuleSummary.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

namespace {

std::vector<RuleChoice<RuleComparison>> comparisonChoices(RuleFilterValue value, AppLanguage::Resolved language)
{
    std::vector<RuleChoice<RuleComparison>> choices;
    for (const auto comparison : comparisons(value))
        choices.push_back({ comparison, title(comparison, language) });
    return choices;
}

} // namespace

RuleTriggerEditor::RuleTriggerEditor(RuleTrigger trigger, bool isAlternative, std::vector<ContextRule> rules,
    bool canRunNow, AppLanguage::Resolved language, Actions actions)
    : trigger_(std::move(trigger))
    , isAlternative_(isAlternative)
    , rules_(std::move(rules))
    , canRunNow_(canRunNow)
    , language_(language)
    , actions_(std::move(actions))
{
}

std::optional<std::string> RuleTriggerEditor::orCaption() const
{
    return isAlternative_ ? std::optional(localizedString("ruleOr", language_)) : std::nullopt;
}

std::vector<RuleTriggerEditor::KindSection> RuleTriggerEditor::kindSections() const
{
    std::vector<KindSection> sections;
    for (const auto& section : ruleTriggerSections(language_)) {
        KindSection shown { section.title, {} };
        for (const auto kind : section.kinds)
            shown.kinds.push_back({ kind, title(kind, language_) });
        sections.push_back(std::move(shown));
    }
    return sections;
}

RuleTriggerEditor::Control RuleTriggerEditor::control() const
{
    switch (trigger_.kind) {
    case RuleTriggerKind::screenChanged:
        return Control::parts;
    case RuleTriggerKind::ruleStarted:
    case RuleTriggerKind::ruleFinished:
        return Control::rule;
    case RuleTriggerKind::schedule:
        return Control::interval;
    case RuleTriggerKind::manual:
        return Control::runNow;
    case RuleTriggerKind::recorded:
    case RuleTriggerKind::dayChanged:
    case RuleTriggerKind::woke:
    case RuleTriggerKind::launched:
        break;
    }
    return Control::none;
}

std::vector<RuleTriggerEditor::PartToggle> RuleTriggerEditor::partToggles() const
{
    std::vector<PartToggle> toggles;
    for (const auto part : allCases<RuleScreenPart>())
        toggles.push_back({ part, title(part, language_), std::ranges::find(trigger_.parts, part) != trigger_.parts.end() });
    return toggles;
}

std::vector<RuleChoice<std::string>> RuleTriggerEditor::ruleChoices() const
{
    std::vector<RuleChoice<std::string>> choices;
    for (const auto& rule : rules_)
        choices.push_back({ rule.id, rule.name });
    return choices;
}

std::vector<RuleChoice<RuleDuration>> RuleTriggerEditor::intervalChoices() const
{
    const RuleSummary::RuleName noName = [](std::string_view) { return std::optional<std::string>(); };
    std::vector<RuleChoice<RuleDuration>> choices;
    for (const auto interval : allCases<RuleDuration>()) {
        RuleTrigger schedule;
        schedule.kind = RuleTriggerKind::schedule;
        schedule.parts = { RuleScreenPart::app };
        schedule.interval = interval;
        choices.push_back({ interval, RuleSummary::triggerText(schedule, language_, noName) });
    }
    return choices;
}

std::string RuleTriggerEditor::runNowTitle() const
{
    return localizedString("ruleRunNow", language_);
}

std::vector<RuleTriggerEditor::FilterRow> RuleTriggerEditor::filterRows() const
{
    std::vector<RuleChoice<RuleFilterValue>> values;
    for (const auto value : filterValues(trigger_.kind))
        values.push_back({ value, title(value, language_) });
    std::vector<FilterRow> rows;
    for (const auto& filter : trigger_.filters) {
        rows.push_back({ values, filter.value, comparisonChoices(filter.value, language_), filter.comparison,
            takesText(filter.comparison), filter.text });
    }
    return rows;
}

bool RuleTriggerEditor::canAddFilter() const
{
    return !filterValues(trigger_.kind).empty();
}

std::string RuleTriggerEditor::addFilterTitle() const
{
    return localizedString("ruleAddFilter", language_);
}

std::string RuleTriggerEditor::removeTitle() const
{
    return localizedString("ruleRemove", language_);
}

void RuleTriggerEditor::chooseKind(RuleTriggerKind kind)
{
    trigger_.setKind(kind);
    write();
    if (!referencesRule(kind) || std::ranges::find(rules_, trigger_.rule, &ContextRule::id) != rules_.end())
        return;
    trigger_.rule = rules_.empty() ? std::string() : rules_.front().id;
    write();
}

void RuleTriggerEditor::setPart(RuleScreenPart part, bool isOn)
{
    std::vector<RuleScreenPart> parts;
    for (const auto each : allCases<RuleScreenPart>()) {
        const bool present = std::ranges::find(trigger_.parts, each) != trigger_.parts.end();
        if (each == part ? isOn : present)
            parts.push_back(each);
    }
    trigger_.parts = std::move(parts);
    write();
}

void RuleTriggerEditor::chooseRule(const std::string& id)
{
    trigger_.rule = id;
    write();
}

void RuleTriggerEditor::chooseInterval(RuleDuration interval)
{
    trigger_.interval = interval;
    write();
}

void RuleTriggerEditor::runNow() const
{
    if (canRunNow_ && actions_.runNow)
        actions_.runNow();
}

void RuleTriggerEditor::remove() const
{
    if (actions_.remove)
        actions_.remove();
}

void RuleTriggerEditor::addFilter()
{
    const auto values = filterValues(trigger_.kind);
    if (values.empty())
        return;
    trigger_.filters.push_back({ values.front(), comparisons(values.front()).front(), "" });
    write();
}

void RuleTriggerEditor::chooseFilterValue(std::size_t index, RuleFilterValue value)
{
    if (index >= trigger_.filters.size())
        return;
    RuleFilter& filter = trigger_.filters[index];
    filter.value = value;
    const auto allowed = comparisons(value);
    if (std::ranges::find(allowed, filter.comparison) == allowed.end())
        filter.comparison = allowed.front();
    write();
}

void RuleTriggerEditor::chooseComparison(std::size_t index, RuleComparison comparison)
{
    if (index >= trigger_.filters.size())
        return;
    trigger_.filters[index].comparison = comparison;
    write();
}

void RuleTriggerEditor::setFilterText(std::size_t index, const std::string& text)
{
    if (index >= trigger_.filters.size())
        return;
    trigger_.filters[index].text = text;
    write();
}

void RuleTriggerEditor::removeFilter(std::size_t index)
{
    if (index >= trigger_.filters.size())
        return;
    trigger_.filters.erase(trigger_.filters.begin() + static_cast<std::ptrdiff_t>(index));
    write();
}

void RuleTriggerEditor::write()
{
    if (actions_.write)
        actions_.write(trigger_);
}

} // namespace quorvel
