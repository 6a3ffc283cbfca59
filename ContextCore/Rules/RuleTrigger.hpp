#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Rules/RuleDuration.hpp"
#include "ContextCore/Rules/RuleFilter.hpp"
#include "Foundation/JsonFwd.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// The event that starts a rule.
enum class RuleTriggerKind {
    screenChanged,
    recorded,
    ruleStarted,
    ruleFinished,
    dayChanged,
    schedule,
    woke,
    launched,
    manual
};

constexpr auto rawValueTable(RuleTriggerKind)
{
    return std::to_array<RawValueCase<RuleTriggerKind>>({
        { RuleTriggerKind::screenChanged, "screenChanged" },
        { RuleTriggerKind::recorded, "recorded" },
        { RuleTriggerKind::ruleStarted, "ruleStarted" },
        { RuleTriggerKind::ruleFinished, "ruleFinished" },
        { RuleTriggerKind::dayChanged, "dayChanged" },
        { RuleTriggerKind::schedule, "schedule" },
        { RuleTriggerKind::woke, "woke" },
        { RuleTriggerKind::launched, "launched" },
        { RuleTriggerKind::manual, "manual" },
    });
}

// The parts of the screen that count when deciding that the screen changed.
enum class RuleScreenPart { app, site, windowTitle, content };

constexpr auto rawValueTable(RuleScreenPart)
{
    return std::to_array<RawValueCase<RuleScreenPart>>({
        { RuleScreenPart::app, "app" },
        { RuleScreenPart::site, "site" },
        { RuleScreenPart::windowTitle, "windowTitle" },
        { RuleScreenPart::content, "content" },
    });
}

// One event that starts a rule. Every trigger carries all five fields whatever its kind; a
// field its kind does not use keeps its value.
struct RuleTrigger {
    RuleTriggerKind kind = RuleTriggerKind::manual;
    std::vector<RuleScreenPart> parts; // screenChanged: the parts that count
    RuleDuration interval = RuleDuration::hour; // schedule: the period
    std::string rule; // ruleStarted, ruleFinished: the id of the other rule
    std::vector<RuleFilter> filters; // must all hold

    // Changes the kind and drops the filters the new kind does not allow; the other fields stay.
    void setKind(RuleTriggerKind newKind);

    // {"kind", "parts", "interval", "rule", "filters"}, every key written and required.
    Json json() const;
    static RuleTrigger fromJson(const Json& json, const std::string& path = "trigger");

    bool operator==(const RuleTrigger&) const = default;
};

// The filter values a trigger kind allows, in picker order.
std::span<const RuleFilterValue> filterValues(RuleTriggerKind kind);

// `ruleStarted` and `ruleFinished` name another rule.
bool referencesRule(RuleTriggerKind kind);

// The sections of the rule editor's kind picker.
struct RuleTriggerSection {
    std::string title;
    std::vector<RuleTriggerKind> kinds;

    bool operator==(const RuleTriggerSection&) const = default;
};

std::vector<RuleTriggerSection> ruleTriggerSections(AppLanguage::Resolved language);

std::string title(RuleTriggerKind kind, AppLanguage::Resolved language);
std::string title(RuleScreenPart part, AppLanguage::Resolved language);

} // namespace quorvel
