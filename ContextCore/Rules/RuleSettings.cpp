#include "ContextCore/Rules/RuleSettings.hpp"

#include <algorithm>

#include "Foundation/Log.hpp"
#include "Foundation/RawValueJson.hpp"

namespace quorvel {
namespace {

// The key under which a stored text that was not rule settings is kept.
constexpr std::string_view unreadableDocumentKey = "unreadableStoredText";

const Log& ruleSettingsLog()
{
    static const Log log("rules");
    return log;
}

bool namesRule(const RuleTrigger& trigger, std::string_view id)
{
    return referencesRule(trigger.kind) && trigger.rule == id;
}

std::vector<RuleTrigger> triggersFromJson(const Json& json, const std::string& path)
{
    if (!json.is_array())
        throw JsonError(path + ": expected an array");
    std::vector<RuleTrigger> triggers;
    for (std::size_t index = 0; index < json.size(); ++index)
        triggers.push_back(RuleTrigger::fromJson(json[index], path + "[" + std::to_string(index) + "]"));
    return triggers;
}

RuleSettings unreadableDocument(std::string_view data, std::string_view reason)
{
    ruleSettingsLog().error("The stored rules cannot be read and are kept aside: " + std::string(reason));
    RuleSettings settings;
    settings.unreadable.document = std::string(data);
    return settings;
}

} // namespace

Json RuleSettings::Override::json() const
{
    Json json = Json::object();
    if (triggers) {
        Json list = Json::array();
        for (const auto& trigger : *triggers)
            list.push_back(trigger.json());
        json["triggers"] = std::move(list);
    }
    if (hold)
        json["hold"] = rawValueJson(*hold);
    if (rest)
        json["rest"] = rawValueJson(*rest);
    if (prompt)
        json["prompt"] = *prompt;
    return json;
}

RuleSettings::Override RuleSettings::Override::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    Override result;
    if (reader.contains("triggers"))
        result.triggers = triggersFromJson(*reader.find("triggers"), path + ".triggers");
    if (reader.contains("hold"))
        result.hold = rawValueMember<RuleHold>(reader, "hold");
    if (reader.contains("rest"))
        result.rest = rawValueMember<RuleRest>(reader, "rest");
    result.prompt = reader.optionalString("prompt");
    return result;
}

RuleSettings RuleSettings::decode(std::optional<std::string_view> data)
{
    if (!data)
        return {};
    Json json;
    try {
        json = parseJson(*data);
        const JsonObjectReader reader(json, "rules");
        reader.object("overrides");
        reader.array("turnedOff");
        reader.array("custom");
    } catch (const JsonError& error) {
        return unreadableDocument(*data, error.what());
    }

    RuleSettings settings;
    for (const auto& [id, value] : json["overrides"].items()) {
        try {
            settings.overrides.emplace(id, Override::fromJson(value, "rules.overrides." + id));
        } catch (const JsonError& error) {
            ruleSettingsLog().error("A stored rule override cannot be read and is kept aside: " + std::string(error.what()));
            settings.unreadable.overrides.emplace(id, value);
        }
    }
    for (const auto& value : json["turnedOff"]) {
        if (const auto id = jsonString(value)) {
            settings.turnedOff.insert(*id);
        } else {
            ruleSettingsLog().error("A stored turned-off rule id is not a string and is kept aside");
            settings.unreadable.turnedOff.push_back(value);
        }
    }
    const Json& custom = json["custom"];
    for (std::size_t index = 0; index < custom.size(); ++index) {
        try {
            settings.custom.push_back(
                ContextRule::fromJson(custom[index], "rules.custom[" + std::to_string(index) + "]"));
        } catch (const JsonError& error) {
            ruleSettingsLog().error("A stored custom rule cannot be read and is kept aside: " + std::string(error.what()));
            settings.unreadable.custom.push_back(custom[index]);
        }
    }
    if (const auto found = json.find(unreadableDocumentKey); found != json.end() && found->is_string())
        settings.unreadable.document = found->get<std::string>();
    return settings;
}

std::optional<std::string> RuleSettings::encoded() const
{
    Json overridesJson = Json::object();
    for (const auto& [id, value] : unreadable.overrides)
        overridesJson[id] = value;
    for (const auto& [id, value] : overrides)
        overridesJson[id] = value.json();
    Json turnedOffJson(turnedOff);
    for (const auto& value : unreadable.turnedOff)
        turnedOffJson.push_back(value);
    Json customJson = Json::array();
    for (const auto& rule : custom)
        customJson.push_back(rule.json());
    for (const auto& value : unreadable.custom)
        customJson.push_back(value);
    Json json { { "overrides", std::move(overridesJson) }, { "turnedOff", std::move(turnedOffJson) },
        { "custom", std::move(customJson) } };
    if (unreadable.document)
        json[unreadableDocumentKey] = *unreadable.document;
    try {
        return canonicalJson(json);
    } catch (const std::exception& error) {
        // Texts that are not UTF-8 cannot be written as JSON.
        ruleSettingsLog().error("The rules cannot be encoded: " + std::string(error.what()));
        return std::nullopt;
    }
}

std::vector<ContextRule> RuleSettings::builtInRules(AppLanguage::Resolved language, bool quickIsOn) const
{
    std::vector<ContextRule> rules;
    for (const auto builtIn : allCases<BuiltInRule>())
        rules.push_back(builtInRule(builtIn, language, quickIsOn));
    return rules;
}

ContextRule RuleSettings::builtInRule(BuiltInRule rule, AppLanguage::Resolved language, bool quickIsOn) const
{
    const std::string id(rawValue(rule));
    bool isOn = !turnedOff.contains(id) && !(rule == BuiltInRule::memory && aiMemoryTurnedOff);
    if (rule == BuiltInRule::quick)
        isOn = quickIsOn;
    ContextRule effective = ContextRule::builtIn(rule, language, isOn);
    if (const auto found = overrides.find(id); found != overrides.end()) {
        const Override& change = found->second;
        if (change.triggers)
            effective.triggers = *change.triggers;
        if (change.hold)
            effective.hold = *change.hold;
        if (change.rest)
            effective.rest = *change.rest;
        if (change.prompt)
            effective.prompt = *change.prompt;
    }
    return effective;
}

std::vector<ContextRule> RuleSettings::rules(AppLanguage::Resolved language, bool quickIsOn) const
{
    auto rules = builtInRules(language, quickIsOn);
    rules.insert(rules.end(), custom.begin(), custom.end());
    return rules;
}

std::optional<ContextRule> RuleSettings::rule(std::string_view id, AppLanguage::Resolved language, bool quickIsOn) const
{
    if (const auto builtIn = fromRawValue<BuiltInRule>(id))
        return builtInRule(*builtIn, language, quickIsOn);
    const auto found = std::ranges::find(custom, id, &ContextRule::id);
    return found == custom.end() ? std::nullopt : std::optional(*found);
}

bool RuleSettings::isModified(BuiltInRule rule) const
{
    const auto found = overrides.find(std::string(rawValue(rule)));
    return found != overrides.end() && !found->second.isEmpty();
}

void RuleSettings::save(const ContextRule& rule, AppLanguage::Resolved language)
{
    const auto builtIn = rule.builtIn();
    if (!builtIn) {
        if (const auto found = std::ranges::find(custom, rule.id, &ContextRule::id); found != custom.end())
            *found = rule;
        return;
    }
    // The quick rule's state is a setting of its own; a memory rule that is off because the AI
    // memory is off elsewhere stays as stored.
    const bool offElsewhere = *builtIn == BuiltInRule::memory && aiMemoryTurnedOff && !rule.isOn;
    if (*builtIn != BuiltInRule::quick && !offElsewhere) {
        if (rule.isOn)
            turnedOff.erase(rule.id);
        else
            turnedOff.insert(rule.id);
    }
    const ContextRule defaults = ContextRule::builtIn(*builtIn, language, true);
    Override change;
    if (rule.triggers != defaults.triggers)
        change.triggers = rule.triggers;
    if (rule.hold != defaults.hold)
        change.hold = rule.hold;
    if (rule.rest != defaults.rest)
        change.rest = rule.rest;
    if (rule.prompt != defaults.prompt)
        change.prompt = rule.prompt;
    // The edit replaces whatever was stored for the rule, an unreadable override included.
    unreadable.overrides.erase(rule.id);
    if (change.isEmpty())
        overrides.erase(rule.id);
    else
        overrides[rule.id] = std::move(change);
}

const ContextRule& RuleSettings::add(ContextRule rule)
{
    return custom.emplace_back(std::move(rule));
}

void RuleSettings::reset(BuiltInRule rule)
{
    const std::string id(rawValue(rule));
    overrides.erase(id);
    unreadable.overrides.erase(id);
}

void RuleSettings::remove(std::string_view id, AppLanguage::Resolved language)
{
    if (fromRawValue<BuiltInRule>(id))
        return;
    std::erase_if(custom, [&](const ContextRule& rule) { return rule.id == id; });
    for (auto& rule : custom)
        std::erase_if(rule.triggers, [&](const RuleTrigger& trigger) { return namesRule(trigger, id); });
    for (const auto builtIn : allCases<BuiltInRule>()) {
        ContextRule rule = builtInRule(builtIn, language, true);
        if (std::erase_if(rule.triggers, [&](const RuleTrigger& trigger) { return namesRule(trigger, id); }) > 0)
            save(rule, language);
    }
}

std::vector<ContextRule> RuleSettings::dependents(std::string_view id, AppLanguage::Resolved language) const
{
    auto result = rules(language, true);
    std::erase_if(result, [&](const ContextRule& rule) {
        return rule.id == id
            || std::ranges::none_of(rule.triggers, [&](const RuleTrigger& trigger) { return namesRule(trigger, id); });
    });
    return result;
}

void RuleSettings::carryOverAIMemory(std::optional<bool> aiMemory)
{
    if (aiMemory == false)
        aiMemoryTurnedOff = true;
}

} // namespace quorvel
