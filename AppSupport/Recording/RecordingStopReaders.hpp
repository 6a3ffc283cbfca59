#pragma once

#include <optional>
#include <set>
#include <string>

#include "CapturePolicy/RecordingProblem.hpp"
#include "CapturePolicy/RecordingStop.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The main app's readers of whether recording is stopped now and why, over the settings the
// helper records by: "recordingEnabled" and "recordsOutsideFlow" in the standard settings,
// "recordingPausedUntil" and the helper's "recordingProblem" in the shared suite. Stateless; a missing value or one of another type
// reads as its default.

// The pause end when the shared suite holds a date under "recordingPausedUntil".
std::optional<Date> readRecordingPausedUntil();
// "recordsOutsideFlow", true unless stored as false.
bool readRecordsOutsideFlow();
// Why recording is stopped now: paused, or off outside flow; none while it runs or while it is
// switched off altogether.
std::optional<RecordingStop> readRecordingStop();
// What the helper said keeps it from recording ("recordingProblem" in the shared suite).
std::optional<RecordingProblem> readRecordingProblem();

// Lower-case names of apps that hold passwords and keys, which the blocked apps start with.
const std::set<std::string>& sensitiveAppNames();

} // namespace quorvel
