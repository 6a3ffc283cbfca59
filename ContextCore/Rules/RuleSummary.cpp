#include "ContextCore/Rules/RuleSummary.hpp"

#include <algorithm>
#include <vector>

#include "ContextCore/Text/LocalizedStrings.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel::RuleSummary {
namespace {

bool isEnglish(AppLanguage::Resolved language)
{
    return language == AppLanguage::Resolved::english;
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string text;
    for (const auto& part : texts) {
        if (&part != &texts.front())
            text += separator;
        text += part;
    }
    return text;
}

// A title in the middle of an English sentence starts in lower case.
std::string inSentence(const std::string& title, AppLanguage::Resolved language)
{
    if (!isEnglish(language))
        return title;
    const std::string first = graphemePrefix(title, 1);
    return lowercased(first) + title.substr(first.size());
}

// The subject particle after a Korean word: "이" after a syllable that ends in a consonant.
std::string_view subjectParticle(std::string_view word)
{
    const auto characters = graphemeClusters(word);
    if (characters.empty())
        return "가";
    const char32_t last = codePoints(characters.back()).front();
    const bool endsInConsonant = last >= 0xAC00 && last <= 0xAC00 + 11171 && (last - 0xAC00) % 28 != 0;
    return endsInConsonant ? "이" : "가";
}

} // namespace

std::string summary(const ContextRule& rule, AppLanguage::Resolved language, const RuleName& ruleName)
{
    std::vector<std::string> triggers;
    for (const auto& trigger : rule.triggers)
        triggers.push_back(triggerText(trigger, language, ruleName));
    std::vector<std::string> parts;
    if (!triggers.empty())
        parts.push_back(joined(triggers, localizedString("ruleSummaryOr", language)));
    if (rule.hold != RuleHold::none)
        parts.push_back(
            localizedString(localized::ruleSummaryHold(inSentence(title(rule.hold, language), language)), language));
    if (rule.rest != RuleRest::none)
        parts.push_back(
            localizedString(localized::ruleSummaryRest(inSentence(title(rule.rest, language), language)), language));
    std::erase_if(parts, [](const std::string& part) { return part.empty(); });
    return joined(parts, " · ");
}

std::string triggerText(const RuleTrigger& trigger, AppLanguage::Resolved language, const RuleName& ruleName)
{
    std::string text;
    switch (trigger.kind) {
    case RuleTriggerKind::screenChanged:
        text = partsText(trigger.parts, language);
        break;
    case RuleTriggerKind::ruleStarted:
        text = localizedString(localized::ruleSummaryRuleStarted(ruleName(trigger.rule).value_or("")), language);
        break;
    case RuleTriggerKind::ruleFinished:
        text = localizedString(localized::ruleSummaryRuleFinished(ruleName(trigger.rule).value_or("")), language);
        break;
    case RuleTriggerKind::schedule:
        text = localizedString(
            localized::ruleSummaryEvery(inSentence(title(trigger.interval, language), language)), language);
        break;
    default:
        text = title(trigger.kind, language);
        break;
    }
    if (!trigger.filters.empty()) {
        std::vector<std::string> filters;
        for (const auto& filter : trigger.filters)
            filters.push_back(filterText(filter, language));
        text += " (" + joined(filters, ", ") + ")";
    }
    return text;
}

std::string filterText(const RuleFilter& filter, AppLanguage::Resolved language)
{
    std::string value = title(filter.value, language);
    const std::string& text = filter.text;
    switch (filter.comparison) {
    case RuleComparison::equals:
        return value + " = " + text;
    case RuleComparison::notEquals:
        return value + " ≠ " + text;
    case RuleComparison::contains:
        return localizedString(localized::ruleFilterSummaryContains(value, text), language);
    case RuleComparison::notContains:
        return localizedString(localized::ruleFilterSummaryNotContains(value, text), language);
    case RuleComparison::inDock:
        return localizedString(localized::ruleFilterSummaryInDock(value), language);
    case RuleComparison::empty:
        return localizedString(localized::ruleFilterSummaryEmpty(value), language);
    case RuleComparison::exists:
        return localizedString(localized::ruleFilterSummaryExists(value), language);
    case RuleComparison::after:
        return localizedString(localized::ruleFilterSummaryAfter(value, text), language);
    case RuleComparison::before:
        return localizedString(localized::ruleFilterSummaryBefore(value, text), language);
    }
    return value;
}

std::string partsText(std::span<const RuleScreenPart> parts, AppLanguage::Resolved language)
{
    std::vector<std::string> titles;
    for (const auto part : allCases<RuleScreenPart>()) {
        if (std::ranges::find(parts, part) == parts.end())
            continue;
        std::string partTitle = title(part, language);
        titles.push_back(isEnglish(language) && !titles.empty() ? lowercased(partTitle) : std::move(partTitle));
    }
    if (titles.empty())
        return title(RuleTriggerKind::screenChanged, language);
    if (!isEnglish(language)) {
        const std::string text = joined(titles, "·");
        return text + std::string(subjectParticle(text)) + " 바뀜";
    }
    if (titles.size() <= 2)
        return joined(titles, " or ") + " changes";
    const std::string last = titles.back();
    titles.pop_back();
    return joined(titles, ", ") + ", or " + last + " changes";
}

} // namespace quorvel::RuleSummary
