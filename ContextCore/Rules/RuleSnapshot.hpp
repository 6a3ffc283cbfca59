#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleSettings.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One complete set of effective rules with the model and effort used for each, the language and
// the app version, as recorded in the rule-snapshot folder. Its identifier depends on the rules
// alone and also tags the quick judgment log, so every judgment traces back to its rules.
struct RuleSnapshot {
    // The folder in the app's support folder, and the request file in it that names a snapshot
    // to restore.
    static constexpr std::string_view folder = "rule-snapshots";
    static constexpr std::string_view restoreRequestFile = "restore-request";

    struct Rule {
        std::string id;
        std::string name;
        bool isOn = true;
        std::vector<RuleTrigger> triggers;
        RuleHold hold = RuleHold::none;
        RuleRest rest = RuleRest::none;
        std::string prompt;
        std::optional<std::string> model;
        std::optional<std::string> effort;

        ContextRule contextRule() const;

        friend bool operator==(const Rule&, const Rule&) = default;
    };

    // The caller's choice of model for a rule; only carried into a snapshot.
    struct Model {
        std::string model;
        std::optional<std::string> effort;

        friend bool operator==(const Model&, const Model&) = default;
    };

    // The settings a snapshot restores, and the quick rule's on/off setting.
    struct Restored {
        RuleSettings settings;
        bool quickIsOn = true;
    };

    std::string id; // 12 lowercase hexadecimal digits
    Date savedAt; // whole seconds
    std::string appVersion;
    std::string language; // "English" or "Korean"
    std::vector<Rule> rules;

    RuleSnapshot() = default;
    // `models` by rule id; `at` is rounded down to a whole second.
    RuleSnapshot(std::span<const ContextRule> rules, const std::map<std::string, Model>& models,
        AppLanguage::Resolved language, std::string appVersion, Date at);

    // The first 12 hexadecimal digits of the SHA-256 of the rules' canonical JSON array.
    static std::string identifier(std::span<const ContextRule> rules);
    // The six built-in rules as defaults, switched on, with the quick rule's one-screenshot
    // prompt: what applied before snapshots were recorded.
    static RuleSnapshot previousDefaults(AppLanguage::Resolved language, std::string appVersion, Date at);

    // "yyyyMMdd-HHmmss-<id>.json" of `savedAt` in UTC: names sort in time order.
    std::string fileName() const;
    // The identifier of a history file name: one ending in ".json" whose rest has exactly three
    // non-empty pieces between hyphens; none for any other name.
    static std::optional<std::string> identifierFromFileName(std::string_view name);
    // The time the name's first 15 characters give, in UTC; none when they do not read.
    static std::optional<Date> timeFromFileName(std::string_view name);

    // Pretty-printed JSON, keys sorted, slashes unescaped, "savedAt" as ISO 8601 in UTC.
    // Throws JsonError.
    std::string encoded() const;
    // None when the data is not a snapshot ("model" and "effort" may be missing or null).
    static std::optional<RuleSnapshot> decode(std::string_view data);

    // The quick rule's state, built-in rules saved as settings in the language, other rules as
    // custom rules in snapshot order.
    Restored restored(AppLanguage::Resolved language) const;

    friend bool operator==(const RuleSnapshot&, const RuleSnapshot&) = default;
};

} // namespace quorvel
