#include "ContextCore/Rules/BuiltInRule.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextCore/Rules/RuleMatching.hpp"

namespace quorvel {
namespace {

RuleTrigger trigger(RuleTriggerKind kind, std::string rule = {})
{
    return { kind, { RuleScreenPart::app }, RuleDuration::hour, std::move(rule), {} };
}

} // namespace

std::string title(BuiltInRule rule, AppLanguage::Resolved language)
{
    const char* key = "";
    switch (rule) {
    case BuiltInRule::quick:
        key = "ruleBuiltInQuick";
        break;
    case BuiltInRule::logActivity:
        key = "ruleBuiltInLogActivity";
        break;
    case BuiltInRule::link:
        key = "ruleBuiltInLink";
        break;
    case BuiltInRule::split:
        key = "ruleBuiltInSplit";
        break;
    case BuiltInRule::consolidate:
        key = "ruleBuiltInConsolidate";
        break;
    case BuiltInRule::memory:
        key = "ruleBuiltInMemory";
        break;
    }
    return localizedString(key, language);
}

std::vector<RuleTrigger> defaultTriggers(BuiltInRule rule)
{
    using enum RuleTriggerKind;
    switch (rule) {
    case BuiltInRule::quick:
        // Every screen whose app, site or content changed, except our own apps and apps
        // without a Dock presence.
        return { { screenChanged, { RuleScreenPart::app, RuleScreenPart::site, RuleScreenPart::content },
            RuleDuration::hour, {},
            { { RuleFilterValue::app, RuleComparison::notEquals, std::string(RuleMatching::quorvelName) },
                { RuleFilterValue::app, RuleComparison::inDock, "" } } } };
    case BuiltInRule::logActivity:
        return { trigger(recorded) };
    case BuiltInRule::link:
        return { trigger(ruleFinished, "logActivity") };
    case BuiltInRule::split:
        return { trigger(ruleFinished, "link"), trigger(ruleFinished, "consolidate") };
    case BuiltInRule::consolidate:
        return { trigger(launched), trigger(ruleStarted, "logActivity") };
    case BuiltInRule::memory:
        return { trigger(dayChanged), trigger(woke), trigger(launched), trigger(schedule) };
    }
    return {};
}

RuleHold defaultHold(BuiltInRule rule)
{
    return rule == BuiltInRule::quick ? RuleHold::nextFrame : RuleHold::none;
}

RuleRest defaultRest(BuiltInRule rule)
{
    return rule == BuiltInRule::consolidate ? RuleRest::hour : RuleRest::none;
}

} // namespace quorvel
