#include "AppSupport/Recording/RecordingStopReaders.hpp"

#include "AppSupport/AppChannel.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

std::optional<Date> readRecordingPausedUntil()
{
    const auto shared = AppChannel::sharedDefaults();
    return shared ? CaptureSettings::recordingPausedUntil(*shared) : std::nullopt;
}

bool readRecordsOutsideFlow()
{
    return CaptureSettings::recordsOutsideFlow(*UserDefaults::standard());
}

std::optional<RecordingStop> readRecordingStop()
{
    const bool enabled = CaptureSettings::recordingEnabled(*UserDefaults::standard());
    const auto pausedUntil = readRecordingPausedUntil();
    const FlowState flow = AppChannel::currentFlowState();
    const bool outside = readRecordsOutsideFlow();
    return RecordingStop::current(enabled, pausedUntil, flow, outside, Date::now());
}

std::optional<RecordingProblem> readRecordingProblem()
{
    const auto shared = AppChannel::sharedDefaults();
    return shared ? CaptureSettings::recordingProblem(*shared) : std::nullopt;
}

const std::set<std::string>& sensitiveAppNames()
{
    static const std::set<std::string> names { "1password", "authy", "bitwarden", "dashlane", "enpass", "keeper",
        "keepassxc", "keychain access", "lastpass", "ledger live", "nordpass", "passwords", "proton pass", "secrets",
        "trezor suite", "yubico authenticator" };
    return names;
}

} // namespace quorvel
