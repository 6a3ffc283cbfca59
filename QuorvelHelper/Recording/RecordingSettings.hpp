#pragma once

#include <optional>
#include <string_view>

#include "CapturePolicy/RecordingPause.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The helper's recording, pause and flow settings: the only way the helper reads and writes
// them. Standard reads go through UserDefaults::standard() (the helper's domain, then the app's);
// the pause end and the away start live in the shared suite (AppChannel::sharedDefaults()). No
// reader fails: a missing value, a value of another kind or one outside the allowed set reads as
// the default. Functions that depend on the time take it, so that callers pass their clock's.
namespace RecordingSettings {

inline constexpr std::string_view flowAwaySinceKey = "flowAwaySince";
inline constexpr std::string_view captureIntervalKey = "captureIntervalSeconds";
inline constexpr std::string_view flowAutoOffHoursKey = "flowAutoOffHours";

// "recordingEnabled", off when absent.
bool recordingEnabled();
// "recordingPausedUntil" of the shared suite.
std::optional<Date> pausedUntil();
// The pause end while recording is on and the stored end lies after `now`.
std::optional<Date> activePauseEnd(Date now);
// "flowAwaySince" of the shared suite.
std::optional<Date> flowAwaySince();
// Stores the away start, or removes it; nothing without the shared suite.
void setFlowAwaySince(std::optional<Date> since);
// Seconds between captures: 5, 20, 30 or 60 as stored, 10 for anything else.
int captureInterval();
// "recordsOutsideFlow", on when absent or not a Bool.
bool recordsOutsideFlow();
// Hours of absence after which a manual flow goes off: 0 (never) to 4 as stored, else 3.
int flowAutoOffHours();

// Why recording is stopped now; none while it may run (and while it is switched off).
std::optional<RecordingStop> recordingStop(Date now);
bool isRecordingStopped(Date now);
// Whether the app shows a secret and asks for no screenshot now (see CaptureSettings).
bool isCaptureHeld(Date now);
// Starts a pause now: stores the option's end as the pause end.
void setRecordingPause(const RecordingPause::Option& option, Date now);
// Ends a running pause; true when one was ended. Recording that is off outside flow stays so.
bool resumeRecording(Date now);

} // namespace RecordingSettings

} // namespace quorvel
