#pragma once

#include <cstdint>
#include <string>

#include "ContextCore/Text/LocalizedString.hpp"

// Accessors of the main app's string-table keys whose texts take arguments, one per key with its
// arguments in order (texts and 64-bit integers), so that no view gets a key's arguments wrong.
namespace quorvel::localized {

inline LocalizedStringResource hourOClock24(std::string text)
{
    return { "hourOClock24", { std::move(text) } };
}
inline LocalizedStringResource durationSeconds(std::int64_t number)
{
    return { "durationSeconds", { number } };
}
inline LocalizedStringResource durationMinutes(std::int64_t number)
{
    return { "durationMinutes", { number } };
}
inline LocalizedStringResource durationHours(std::int64_t number)
{
    return { "durationHours", { number } };
}
inline LocalizedStringResource contextDeleteAlertTitle(std::string text)
{
    return { "contextDeleteAlertTitle", { std::move(text) } };
}
inline LocalizedStringResource openContextChartHover(std::string first, std::int64_t second)
{
    return { "openContextChartHover", { std::move(first), second } };
}
inline LocalizedStringResource openContextChartBudget(std::int64_t number)
{
    return { "openContextChartBudget", { number } };
}
inline LocalizedStringResource statsAverageHoverNoRecords(std::string first, std::string second)
{
    return { "statsAverageHoverNoRecords", { std::move(first), std::move(second) } };
}
inline LocalizedStringResource openCloseSeriesClosed(std::string text)
{
    return { "openCloseSeriesClosed", { std::move(text) } };
}
inline LocalizedStringResource openCloseSeriesOpened(std::string text)
{
    return { "openCloseSeriesOpened", { std::move(text) } };
}
inline LocalizedStringResource openCloseSummary(std::int64_t first, std::int64_t second)
{
    return { "openCloseSummary", { first, second } };
}
inline LocalizedStringResource treemapTileShare(std::string first, std::string second)
{
    return { "treemapTileShare", { std::move(first), std::move(second) } };
}
inline LocalizedStringResource contextDetailDontRecord(std::string text)
{
    return { "contextDetailDontRecord", { std::move(text) } };
}
inline LocalizedStringResource contextDetailNotRecording(std::string text)
{
    return { "contextDetailNotRecording", { std::move(text) } };
}
inline LocalizedStringResource contextDetailNotRecordedAsPartOf(std::string text)
{
    return { "contextDetailNotRecordedAsPartOf", { std::move(text) } };
}
inline LocalizedStringResource contextDetailBlockedAddedMessage(std::string text)
{
    return { "contextDetailBlockedAddedMessage", { std::move(text) } };
}
inline LocalizedStringResource contextDetailAppsSitesMore(std::int64_t number)
{
    return { "contextDetailAppsSitesMore", { number } };
}
inline LocalizedStringResource contextDetailSpentTime(std::string text)
{
    return { "contextDetailSpentTime", { std::move(text) } };
}
inline LocalizedStringResource contextCopyProductivity(std::string text)
{
    return { "contextCopyProductivity", { std::move(text) } };
}
inline LocalizedStringResource contextCopyProject(std::string text)
{
    return { "contextCopyProject", { std::move(text) } };
}
inline LocalizedStringResource budgetCount(std::int64_t number)
{
    return { "budgetCount", { number } };
}
inline LocalizedStringResource flowScheduleBreaks(std::string text)
{
    return { "flowScheduleBreaks", { std::move(text) } };
}
inline LocalizedStringResource loginCodePrompt(std::string first, std::int64_t second)
{
    return { "loginCodePrompt", { std::move(first), second } };
}
inline LocalizedStringResource loginResendCodeCountdown(std::int64_t number)
{
    return { "loginResendCodeCountdown", { number } };
}
inline LocalizedStringResource mcpChangeFailed(std::string text)
{
    return { "mcpChangeFailed", { std::move(text) } };
}
inline LocalizedStringResource connectionDeleteAlertTitle(std::string text)
{
    return { "connectionDeleteAlertTitle", { std::move(text) } };
}
inline LocalizedStringResource connectionDeleteAlertMessage(std::int64_t number)
{
    return { "connectionDeleteAlertMessage", { number } };
}
inline LocalizedStringResource onboardingKeyPageLink(std::string text)
{
    return { "onboardingKeyPageLink", { std::move(text) } };
}
inline LocalizedStringResource onboardingScreenRecordingNote(std::string text)
{
    return { "onboardingScreenRecordingNote", { std::move(text) } };
}
inline LocalizedStringResource projectDeleteAlertTitle(std::string text)
{
    return { "projectDeleteAlertTitle", { std::move(text) } };
}
inline LocalizedStringResource projectDeleteAlertMessage(std::int64_t number)
{
    return { "projectDeleteAlertMessage", { number } };
}
inline LocalizedStringResource ruleResetAlertTitle(std::string text)
{
    return { "ruleResetAlertTitle", { std::move(text) } };
}
inline LocalizedStringResource ruleDeleteAlertTitle(std::string text)
{
    return { "ruleDeleteAlertTitle", { std::move(text) } };
}
inline LocalizedStringResource ruleDeleteAlertMessage(std::int64_t number)
{
    return { "ruleDeleteAlertMessage", { number } };
}
inline LocalizedStringResource shortcutInUse(std::string text)
{
    return { "shortcutInUse", { std::move(text) } };
}

} // namespace quorvel::localized
