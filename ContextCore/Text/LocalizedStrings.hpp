#pragma once

#include <cstdint>
#include <string>

#include "ContextCore/Text/LocalizedString.hpp"

// Accessors of the string-table keys whose texts take arguments, one per key, so that callers
// cannot get a key's arguments wrong. Keys without arguments are looked up by name.
namespace quorvel::localized {

namespace detail {
inline LocalizedStringResource withText(const char* key, std::string text)
{
    return { key, { std::move(text) } };
}
inline LocalizedStringResource withTexts(const char* key, std::string first, std::string second)
{
    return { key, { std::move(first), std::move(second) } };
}
inline LocalizedStringResource withNumber(const char* key, std::int64_t number)
{
    return { key, { number } };
}
} // namespace detail

inline LocalizedStringResource appLanguageSystem(std::string language)
{
    return detail::withText("appLanguageSystem", std::move(language));
}
inline LocalizedStringResource contextNoteStampOtherDay(std::string month, std::string day, std::string clock)
{
    return { "contextNoteStampOtherDay", { std::move(month), std::move(day), std::move(clock) } };
}
inline LocalizedStringResource ruleDurationMinutes(std::int64_t minutes)
{
    return detail::withNumber("ruleDurationMinutes", minutes);
}
inline LocalizedStringResource flowBarDurationHoursMinutes(std::int64_t hours, std::int64_t minutes)
{
    return { "flowBarDurationHoursMinutes", { hours, minutes } };
}
inline LocalizedStringResource flowBarDurationMinutes(std::int64_t minutes)
{
    return detail::withNumber("flowBarDurationMinutes", minutes);
}
inline LocalizedStringResource nudgeWindowTimeMinutesAgo(std::int64_t minutes)
{
    return detail::withNumber("nudgeWindowTimeMinutesAgo", minutes);
}
inline LocalizedStringResource nudgeWindowTimeHoursAgo(std::int64_t hours)
{
    return detail::withNumber("nudgeWindowTimeHoursAgo", hours);
}
inline LocalizedStringResource nudgeWindowTimeDaysAgo(std::int64_t days)
{
    return detail::withNumber("nudgeWindowTimeDaysAgo", days);
}
inline LocalizedStringResource ruleProblemUnknownTokens(std::string tokens)
{
    return detail::withText("ruleProblemUnknownTokens", std::move(tokens));
}
inline LocalizedStringResource ruleProblemConflicting(std::string tokens)
{
    return detail::withText("ruleProblemConflicting", std::move(tokens));
}
inline LocalizedStringResource ruleProblemNotForScreen(std::string tokens)
{
    return detail::withText("ruleProblemNotForScreen", std::move(tokens));
}
inline LocalizedStringResource ruleProblemOnlyForScreen(std::string tokens)
{
    return detail::withText("ruleProblemOnlyForScreen", std::move(tokens));
}
inline LocalizedStringResource ruleSummaryHold(std::string hold)
{
    return detail::withText("ruleSummaryHold", std::move(hold));
}
inline LocalizedStringResource ruleSummaryRest(std::string rest)
{
    return detail::withText("ruleSummaryRest", std::move(rest));
}
inline LocalizedStringResource ruleSummaryEvery(std::string interval)
{
    return detail::withText("ruleSummaryEvery", std::move(interval));
}
inline LocalizedStringResource ruleSummaryRuleStarted(std::string rule)
{
    return detail::withText("ruleSummaryRuleStarted", std::move(rule));
}
inline LocalizedStringResource ruleSummaryRuleFinished(std::string rule)
{
    return detail::withText("ruleSummaryRuleFinished", std::move(rule));
}
inline LocalizedStringResource ruleFilterSummaryContains(std::string value, std::string text)
{
    return detail::withTexts("ruleFilterSummaryContains", std::move(value), std::move(text));
}
inline LocalizedStringResource ruleFilterSummaryNotContains(std::string value, std::string text)
{
    return detail::withTexts("ruleFilterSummaryNotContains", std::move(value), std::move(text));
}
inline LocalizedStringResource ruleFilterSummaryInDock(std::string value)
{
    return detail::withText("ruleFilterSummaryInDock", std::move(value));
}
inline LocalizedStringResource ruleFilterSummaryEmpty(std::string value)
{
    return detail::withText("ruleFilterSummaryEmpty", std::move(value));
}
inline LocalizedStringResource ruleFilterSummaryExists(std::string value)
{
    return detail::withText("ruleFilterSummaryExists", std::move(value));
}
inline LocalizedStringResource ruleFilterSummaryAfter(std::string value, std::string time)
{
    return detail::withTexts("ruleFilterSummaryAfter", std::move(value), std::move(time));
}
inline LocalizedStringResource ruleFilterSummaryBefore(std::string value, std::string time)
{
    return detail::withTexts("ruleFilterSummaryBefore", std::move(value), std::move(time));
}

} // namespace quorvel::localized
