#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/BuiltInRule.hpp"
#include "ContextCore/Rules/RuleDuration.hpp"
#include "ContextCore/Rules/RuleProblem.hpp"
#include "ContextCore/Rules/RuleTarget.hpp"
#include "ContextCore/Rules/RuleTokens.hpp"
#include "ContextCore/Rules/RuleTrigger.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// An AI rule: when a model is asked (triggers, hold, rest) and what it is told (prompt, whose
// tokens name the actions the model may take).
struct ContextRule {
    std::string id; // a built-in rule's raw value, or a custom rule's upper-case UUID text
    std::string name;
    bool isOn = true;
    std::vector<RuleTrigger> triggers;
    RuleHold hold = RuleHold::none;
    RuleRest rest = RuleRest::none;
    std::string prompt;

    // A new custom rule: on, without triggers, hold, rest or prompt, named as the language names new rules.
    static ContextRule newCustom(std::string id, AppLanguage::Resolved language);

    // The default rule of a built-in rule, named in the language.
    static ContextRule builtIn(BuiltInRule rule, AppLanguage::Resolved language, bool isOn);

    // The built-in rule this rule is (ids match exactly); none for a custom rule.
    std::optional<BuiltInRule> builtIn() const;

    RuleTokens tokens() const;
    std::vector<RuleAction> actions() const;
    // The target the prompt's actions ask for, whatever the triggers.
    std::optional<RuleTarget> otherTarget() const;
    bool hasScreenTrigger() const;
    bool hasOtherTrigger() const;

    std::vector<RuleProblem> problems() const;
    bool canRun() const { return problems().empty(); }

    // The JSON object with every key: "id", "name", "isOn", "triggers", "hold", "rest", "prompt".
    Json json() const;
    // Requires every key in every object, of the right kind and with known raw values; throws
    // JsonError naming what is wrong. Keys that are not listed are ignored.
    static ContextRule fromJson(const Json& json, const std::string& path = "rule");

    bool operator==(const ContextRule&) const = default;
};

} // namespace quorvel
