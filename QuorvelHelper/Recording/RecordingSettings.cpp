#include "QuorvelHelper/Recording/RecordingSettings.hpp"

#include "AppSupport/AppChannel.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel::RecordingSettings {
namespace {

// The integer stored under the key; none when absent or of another kind.
std::optional<std::int64_t> storedInteger(std::string_view key)
{
    const auto value = UserDefaults::standard()->object(key);
    const auto* stored = value ? value->getIf<std::int64_t>() : nullptr;
    return stored ? std::optional(*stored) : std::nullopt;
}

void logUnwritable(std::string_view key, const SettingsError& error)
{
    Log("capture").error("The setting " + std::string(key) + " cannot be stored: " + error.what());
}

} // namespace

bool recordingEnabled()
{
    return CaptureSettings::recordingEnabled(*UserDefaults::standard());
}

std::optional<Date> pausedUntil()
{
    const auto shared = AppChannel::sharedDefaults();
    return shared ? CaptureSettings::recordingPausedUntil(*shared) : std::nullopt;
}

std::optional<Date> activePauseEnd(Date now)
{
    if (!recordingEnabled())
        return std::nullopt;
    const auto until = pausedUntil();
    return RecordingPause::isActive(until, now) ? until : std::nullopt;
}

std::optional<Date> flowAwaySince()
{
    const auto shared = AppChannel::sharedDefaults();
    return shared ? shared->date(flowAwaySinceKey) : std::nullopt;
}

void setFlowAwaySince(std::optional<Date> since)
{
    const auto shared = AppChannel::sharedDefaults();
    if (!shared)
        return;
    try {
        if (since)
            shared->set(flowAwaySinceKey, SettingsValue(*since));
        else
            shared->removeObject(flowAwaySinceKey);
    } catch (const SettingsError& error) {
        logUnwritable(flowAwaySinceKey, error);
    }
}

int captureInterval()
{
    switch (storedInteger(captureIntervalKey).value_or(0)) {
    case 5:
        return 5;
    case 20:
        return 20;
    case 30:
        return 30;
    case 60:
        return 60;
    default:
        return 10;
    }
}

bool recordsOutsideFlow()
{
    return CaptureSettings::recordsOutsideFlow(*UserDefaults::standard());
}

int flowAutoOffHours()
{
    const auto hours = storedInteger(flowAutoOffHoursKey);
    return hours && *hours >= 0 && *hours <= 4 ? static_cast<int>(*hours) : 3;
}

std::optional<RecordingStop> recordingStop(Date now)
{
    return RecordingStop::current(recordingEnabled(), pausedUntil(), AppChannel::flowState(now), recordsOutsideFlow(), now);
}

bool isRecordingStopped(Date now)
{
    return recordingStop(now).has_value();
}

bool isCaptureHeld(Date now)
{
    const auto shared = AppChannel::sharedDefaults();
    return shared && CaptureSettings::isCaptureHeld(*shared, now);
}

void setRecordingPause(const RecordingPause::Option& option, Date now)
{
    const auto shared = AppChannel::sharedDefaults();
    if (!shared)
        return;
    try {
        CaptureSettings::setRecordingPausedUntil(*shared, option.endDate(now));
    } catch (const SettingsError& error) {
        logUnwritable(CaptureSettings::recordingPausedUntilKey, error);
    }
}

bool resumeRecording(Date now)
{
    const auto stop = recordingStop(now);
    if (!stop || stop->kind != RecordingStop::Kind::paused)
        return false;
    if (const auto shared = AppChannel::sharedDefaults()) {
        try {
            CaptureSettings::setRecordingPausedUntil(*shared, std::nullopt);
        } catch (const SettingsError& error) {
            logUnwritable(CaptureSettings::recordingPausedUntilKey, error);
        }
    }
    return true;
}

} // namespace quorvel::RecordingSettings
