#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/BuiltInRule.hpp"
#include "ContextCore/Rules/ContextRule.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

// What the user changed about the AI rules, as stored under the shared settings key
// "contextRules": the built-in rules turned off, the fields of built-in rules that differ from
// their defaults, and the custom rules. The effective rules follow from it and the language;
// a built-in rule the user never touched follows its current default. The quick rule's on/off
// state is a setting of its own, which callers pass as `quickIsOn`.
struct RuleSettings {
    static constexpr std::string_view defaultsKey = "contextRules";

    // The fields of a built-in rule that differ from its default; absent fields keep it.
    struct Override {
        std::optional<std::vector<RuleTrigger>> triggers;
        std::optional<RuleHold> hold;
        std::optional<RuleRest> rest;
        std::optional<std::string> prompt;

        bool isEmpty() const { return !triggers && !hold && !rest && !prompt; }

        // Absent fields are left out; every key is optional when read, null counting as absent.
        Json json() const;
        static Override fromJson(const Json& json, const std::string& path = "override");

        bool operator==(const Override&) const = default;
    };

    // Stored entries this build cannot read: written by a newer build, or edited by hand. They
    // take no part in the rules, and `encoded` writes them back as they were, so that saving
    // never loses them. `document` holds a stored text that was not rule settings at all; it
    // is kept under a key of its own that decoders ignore.
    struct Unreadable {
        std::map<std::string, Json> overrides;
        std::vector<Json> custom;
        std::vector<Json> turnedOff;
        std::optional<std::string> document;

        bool isEmpty() const { return overrides.empty() && custom.empty() && turnedOff.empty() && !document; }
        bool operator==(const Unreadable&) const = default;
    };

    std::map<std::string, Override> overrides; // by built-in rule id
    std::set<std::string> turnedOff; // built-in rule ids; "quick" has no effect here
    std::vector<ContextRule> custom; // in the user's order
    Unreadable unreadable;
    // The AI memory turned off in the settings elsewhere: the memory rule is then off, though
    // `turnedOff` says nothing of it. Never encoded.
    bool aiMemoryTurnedOff = false;

    // Never fails: no data gives empty settings; each override, turned-off id and custom rule
    // is read on its own, and one that does not read is set aside (and logged) alone; data
    // that is not rule settings at all gives empty settings that keep the data aside.
    static RuleSettings decode(std::optional<std::string_view> data);
    // The JSON with sorted keys, the entries set aside included; absent when it cannot be written.
    std::optional<std::string> encoded() const;

    std::vector<ContextRule> builtInRules(AppLanguage::Resolved language, bool quickIsOn) const;
    ContextRule builtInRule(BuiltInRule rule, AppLanguage::Resolved language, bool quickIsOn) const;
    // The built-in rules in their order, then the custom rules.
    std::vector<ContextRule> rules(AppLanguage::Resolved language, bool quickIsOn) const;
    std::optional<ContextRule> rule(std::string_view id, AppLanguage::Resolved language, bool quickIsOn) const;

    // Whether the built-in rule has an override with some field present.
    bool isModified(BuiltInRule rule) const;

    // Stores an edited rule: a custom rule replaces the first with its id (an unknown id
    // changes nothing); a built-in rule keeps its on/off state (except quick's, and the off
    // state the AI-memory setting gives the memory rule) and an override of exactly the fields
    // that differ from its default in `language`.
    void save(const ContextRule& rule, AppLanguage::Resolved language);
    const ContextRule& add(ContextRule rule);
    // Back to the defaults; the on/off state stays.
    void reset(BuiltInRule rule);
    // Removes a custom rule and every trigger of another rule that names it. Built-in rules are
    // never removed.
    void remove(std::string_view id, AppLanguage::Resolved language);
    // The rules with a `ruleStarted` or `ruleFinished` trigger naming the rule, in rule order.
    std::vector<ContextRule> dependents(std::string_view id, AppLanguage::Resolved language) const;

    // Applies the stored AI-memory setting: false turns the memory rule off in the effective
    // rules only; true or absent changes nothing.
    void carryOverAIMemory(std::optional<bool> aiMemory);

    bool operator==(const RuleSettings&) const = default;
};

} // namespace quorvel
