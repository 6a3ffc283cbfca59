#include "ContextCore/Rules/ContextRule.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "ContextCore/Rules/RuleTargeting.hpp"
#include "Foundation/RawValueJson.hpp"

namespace quorvel {
namespace {

bool contains(const std::vector<RuleAction>& actions, RuleAction action)
{
    return std::ranges::find(actions, action) != actions.end();
}

} // namespace

ContextRule ContextRule::newCustom(std::string id, AppLanguage::Resolved language)
{
    return { std::move(id), localizedString("ruleNewName", language), true, {}, RuleHold::none, RuleRest::none, {} };
}

ContextRule ContextRule::builtIn(BuiltInRule rule, AppLanguage::Resolved language, bool isOn)
{
    return { std::string(rawValue(rule)), title(rule, language), isOn, defaultTriggers(rule), defaultHold(rule),
        defaultRest(rule), RuleDefaultPrompts::prompt(rule) };
}

std::optional<BuiltInRule> ContextRule::builtIn() const
{
    return fromRawValue<BuiltInRule>(id);
}

RuleTokens ContextRule::tokens() const
{
    return RuleTokens::scan(prompt);
}

std::vector<RuleAction> ContextRule::actions() const
{
    return tokens().actions;
}

std::optional<RuleTarget> ContextRule::otherTarget() const
{
    return RuleTargeting::target(actions());
}

bool ContextRule::hasScreenTrigger() const
{
    return std::ranges::any_of(
        triggers, [](const RuleTrigger& trigger) { return trigger.kind == RuleTriggerKind::screenChanged; });
}

bool ContextRule::hasOtherTrigger() const
{
    return std::ranges::any_of(
        triggers, [](const RuleTrigger& trigger) { return trigger.kind != RuleTriggerKind::screenChanged; });
}

std::vector<RuleProblem> ContextRule::problems() const
{
    const auto [actions, unknown] = tokens();
    std::vector<RuleProblem> problems;
    if (triggers.empty())
        problems.push_back(RuleProblem::noTriggers());
    if (actions.empty() && unknown.empty())
        problems.push_back(RuleProblem::noTokens());
    if (!unknown.empty())
        problems.push_back(RuleProblem::unknownTokens(unknown));
    if (hasScreenTrigger()) {
        std::vector<RuleAction> notForScreen;
        std::ranges::copy_if(actions, std::back_inserter(notForScreen), [](RuleAction action) {
            return action == RuleAction::close || action == RuleAction::log || action == RuleAction::split
                || action == RuleAction::writeMemory;
        });
        if (!notForScreen.empty())
            problems.push_back(RuleProblem::notForScreen(std::move(notForScreen)));
        if (contains(actions, RuleAction::setReturn) && !contains(actions, RuleAction::attach)
            && !contains(actions, RuleAction::create))
            problems.push_back(RuleProblem::returnNeedsChoice());
        if (contains(actions, RuleAction::move) && !contains(actions, RuleAction::guess))
            problems.push_back(RuleProblem::moveNeedsGuess());
    }
    if (hasOtherTrigger() && contains(actions, RuleAction::guess))
        problems.push_back(RuleProblem::onlyForScreen({ RuleAction::guess }));
    // A rule whose triggers are all screen changes is a screen rule, checked above; any other
    // rule, one without triggers included, must ask for one target.
    if (triggers.empty() || hasOtherTrigger()) {
        std::vector<RuleAction> withoutGuess;
        std::ranges::copy_if(
            actions, std::back_inserter(withoutGuess), [](RuleAction action) { return action != RuleAction::guess; });
        if (auto conflicting = RuleTargeting::conflicting(withoutGuess); !conflicting.empty())
            problems.push_back(RuleProblem::conflicting(std::move(conflicting)));
    }
    return problems;
}

Json ContextRule::json() const
{
    Json triggersJson = Json::array();
    for (const auto& trigger : triggers)
        triggersJson.push_back(trigger.json());
    return { { "id", id }, { "name", name }, { "isOn", isOn }, { "triggers", std::move(triggersJson) },
        { "hold", rawValueJson(hold) }, { "rest", rawValueJson(rest) }, { "prompt", prompt } };
}

ContextRule ContextRule::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    ContextRule rule;
    rule.id = reader.string("id");
    rule.name = reader.string("name");
    rule.isOn = reader.boolean("isOn");
    const Json& triggersJson = reader.array("triggers");
    for (std::size_t index = 0; index < triggersJson.size(); ++index)
        rule.triggers.push_back(
            RuleTrigger::fromJson(triggersJson[index], path + ".triggers[" + std::to_string(index) + "]"));
    rule.hold = rawValueMember<RuleHold>(reader, "hold");
    rule.rest = rawValueMember<RuleRest>(reader, "rest");
    rule.prompt = reader.string("prompt");
    return rule;
}

} // namespace quorvel
