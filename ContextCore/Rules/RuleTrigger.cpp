#include "ContextCore/Rules/RuleTrigger.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/RawValueJson.hpp"

namespace quorvel {

void RuleTrigger::setKind(RuleTriggerKind newKind)
{
    kind = newKind;
    const auto allowed = filterValues(newKind);
    std::erase_if(
        filters, [&](const RuleFilter& filter) { return std::ranges::find(allowed, filter.value) == allowed.end(); });
}

Json RuleTrigger::json() const
{
    Json partsJson = Json::array();
    for (const auto part : parts)
        partsJson.push_back(rawValueJson(part));
    Json filtersJson = Json::array();
    for (const auto& filter : filters)
        filtersJson.push_back(filter.json());
    return { { "kind", rawValueJson(kind) }, { "parts", std::move(partsJson) }, { "interval", rawValueJson(interval) },
        { "rule", rule }, { "filters", std::move(filtersJson) } };
}

RuleTrigger RuleTrigger::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    RuleTrigger trigger;
    trigger.kind = rawValueMember<RuleTriggerKind>(reader, "kind");
    const Json& partsJson = reader.array("parts");
    for (std::size_t index = 0; index < partsJson.size(); ++index)
        trigger.parts.push_back(
            rawValueFromJson<RuleScreenPart>(partsJson[index], path + ".parts[" + std::to_string(index) + "]"));
    trigger.interval = rawValueMember<RuleDuration>(reader, "interval");
    trigger.rule = reader.string("rule");
    const Json& filtersJson = reader.array("filters");
    for (std::size_t index = 0; index < filtersJson.size(); ++index)
        trigger.filters.push_back(
            RuleFilter::fromJson(filtersJson[index], path + ".filters[" + std::to_string(index) + "]"));
    return trigger;
}

std::span<const RuleFilterValue> filterValues(RuleTriggerKind kind)
{
    static constexpr auto all = allCases<RuleFilterValue>();
    static constexpr RuleFilterValue state[]
        = { RuleFilterValue::pending, RuleFilterValue::context, RuleFilterValue::clock };
    switch (kind) {
    case RuleTriggerKind::screenChanged:
        return all;
    case RuleTriggerKind::manual:
        return {};
    default:
        return state;
    }
}

bool referencesRule(RuleTriggerKind kind)
{
    return kind == RuleTriggerKind::ruleStarted || kind == RuleTriggerKind::ruleFinished;
}

std::vector<RuleTriggerSection> ruleTriggerSections(AppLanguage::Resolved language)
{
    using enum RuleTriggerKind;
    return {
        { localizedString("ruleTriggerSectionScreen", language), { screenChanged } },
        { localizedString("ruleTriggerSectionRecording", language), { recorded } },
        { localizedString("ruleTriggerSectionRules", language), { ruleStarted, ruleFinished } },
        { localizedString("ruleTriggerSectionTime", language), { dayChanged, schedule } },
        { localizedString("ruleTriggerSectionSystem", language), { woke, launched } },
        { localizedString("ruleTriggerSectionManual", language), { manual } },
    };
}

std::string title(RuleTriggerKind kind, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (kind) {
    case RuleTriggerKind::screenChanged:
        key = "ruleTriggerScreenChanged";
        break;
    case RuleTriggerKind::recorded:
        key = "ruleTriggerRecorded";
        break;
    case RuleTriggerKind::ruleStarted:
        key = "ruleTriggerRuleStarted";
        break;
    case RuleTriggerKind::ruleFinished:
        key = "ruleTriggerRuleFinished";
        break;
    case RuleTriggerKind::dayChanged:
        key = "ruleTriggerDayChanged";
        break;
    case RuleTriggerKind::schedule:
        key = "ruleTriggerSchedule";
        break;
    case RuleTriggerKind::woke:
        key = "ruleTriggerWoke";
        break;
    case RuleTriggerKind::launched:
        key = "ruleTriggerLaunched";
        break;
    case RuleTriggerKind::manual:
        key = "ruleTriggerManual";
        break;
    }
    return localizedString(key, language);
}

std::string title(RuleScreenPart part, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (part) {
    case RuleScreenPart::app:
        key = "ruleScreenPartApp";
        break;
    case RuleScreenPart::site:
        key = "ruleScreenPartSite";
        break;
    case RuleScreenPart::windowTitle:
        key = "ruleScreenPartWindowTitle";
        break;
    case RuleScreenPart::content:
        key = "ruleScreenPartContent";
        break;
    }
    return localizedString(key, language);
}

} // namespace quorvel
