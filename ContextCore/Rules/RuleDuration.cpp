#include "ContextCore/Rules/RuleDuration.hpp"

#include "ContextCore/Text/LocalizedStrings.hpp"

namespace quorvel {
namespace {

std::string minutesTitle(std::int64_t minutes, AppLanguage::Resolved language)
{
    return localizedString(localized::ruleDurationMinutes(minutes), language);
}

} // namespace

std::string title(RuleDuration duration, AppLanguage::Resolved language)
{
    switch (duration) {
    case RuleDuration::hour:
        return localizedString("ruleDurationHour", language);
    case RuleDuration::day:
        return localizedString("ruleDurationDay", language);
    case RuleDuration::minute:
    case RuleDuration::fiveMinutes:
    case RuleDuration::tenMinutes:
    case RuleDuration::halfHour:
        break;
    }
    return minutesTitle(rawValue(duration), language);
}

std::string title(RuleHold hold, AppLanguage::Resolved language)
{
    switch (hold) {
    case RuleHold::none:
        return localizedString("ruleTimeNone", language);
    case RuleHold::nextFrame:
        return localizedString("ruleHoldNextFrame", language);
    case RuleHold::minute:
        return minutesTitle(1, language);
    case RuleHold::fiveMinutes:
        return minutesTitle(5, language);
    case RuleHold::hour:
        return localizedString("ruleDurationHour", language);
    }
    return {};
}

std::string title(RuleRest rest, AppLanguage::Resolved language)
{
    switch (rest) {
    case RuleRest::none:
        return localizedString("ruleTimeNone", language);
    case RuleRest::tenMinutes:
        return minutesTitle(10, language);
    case RuleRest::hour:
        return localizedString("ruleDurationHour", language);
    case RuleRest::day:
        return localizedString("ruleDurationDay", language);
    }
    return {};
}

} // namespace quorvel
