#include "CapturePolicy/CaptureSettings.hpp"

#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel::CaptureSettings {
namespace {

// The Bool stored under the key; `fallback` when it is absent or of another kind.
bool flag(const UserDefaults& defaults, std::string_view key, bool fallback)
{
    const auto value = defaults.object(key);
    const bool* stored = value ? value->getIf<bool>() : nullptr;
    return stored ? *stored : fallback;
}

} // namespace

CaptureBlocklist blocklist(const UserDefaults& standard)
{
    return CaptureBlocklist(standard.stringArray(blockedAppBundleIDsKey).value_or(std::vector<std::string> {}),
        standard.stringArray(blockedDomainsKey).value_or(std::vector<std::string> {}));
}

bool recordingEnabled(const UserDefaults& standard)
{
    return standard.boolean(recordingEnabledKey);
}

bool recordsOutsideFlow(const UserDefaults& standard)
{
    return flag(standard, recordsOutsideFlowKey, true);
}

std::optional<Date> recordingPausedUntil(const UserDefaults& shared)
{
    return shared.date(recordingPausedUntilKey);
}

void setRecordingPausedUntil(UserDefaults& shared, std::optional<Date> until)
{
    if (until)
        shared.set(recordingPausedUntilKey, SettingsValue(*until));
    else
        shared.removeObject(recordingPausedUntilKey);
}

bool isCaptureHeld(const UserDefaults& shared, Date now)
{
    const auto until = shared.date(captureHeldUntilKey);
    return until && now < *until && until->secondsSince(now) <= longestCaptureHold;
}

void setCaptureHeldUntil(UserDefaults& shared, std::optional<Date> until)
{
    if (until)
        shared.set(captureHeldUntilKey, SettingsValue(*until));
    else
        shared.removeObject(captureHeldUntilKey);
}

std::optional<RecordingProblem> recordingProblem(const UserDefaults& shared)
{
    const auto stored = shared.string(recordingProblemKey);
    return stored ? quorvel::recordingProblem(*stored) : std::nullopt;
}

void setRecordingProblem(UserDefaults& shared, std::optional<RecordingProblem> problem)
{
    if (problem)
        shared.set(recordingProblemKey, SettingsValue(std::string(rawValue(*problem))));
    else
        shared.removeObject(recordingProblemKey);
}

MenuBarAppearance::Options menuBarOptions(const UserDefaults& standard)
{
    return {
        flag(standard, "menuBarShowsMark", true),
        flag(standard, "menuBarShowsCount", true),
        flag(standard, "menuBarHighlightsOverBudget", true),
        flag(standard, "menuBarShowsUnproductiveDot", true),
        flag(standard, "menuBarDimsOutsideFlow", true),
        flag(standard, "menuBarShowsProductiveTime", true),
        flag(standard, "menuBarShowsProductiveRatio", true),
    };
}

} // namespace quorvel::CaptureSettings
