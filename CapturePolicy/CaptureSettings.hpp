#pragma once

#include "CapturePolicy/CaptureBlocklist.hpp"
#include "CapturePolicy/MenuBarAppearance.hpp"
#include "CapturePolicy/RecordingProblem.hpp"
#include "Foundation/Date.hpp"

#include <optional>
#include <string_view>

namespace quorvel {

class UserDefaults;

// Where the inputs of the capture policy live in the settings, and their readers with the
// defaults they apply. The policies themselves read no settings: callers read them here and pass
// the values on. Every reader reads afresh at each call.
namespace CaptureSettings {

// In the standard settings (the app writes them; the helper reads them through its peer suite).
inline constexpr std::string_view blockedAppBundleIDsKey = "blockedAppBundleIDs";
inline constexpr std::string_view blockedDomainsKey = "blockedDomains";
inline constexpr std::string_view recordingEnabledKey = "recordingEnabled";
inline constexpr std::string_view recordsOutsideFlowKey = "recordsOutsideFlow";
// In the shared suite.
inline constexpr std::string_view recordingPausedUntilKey = "recordingPausedUntil";
inline constexpr std::string_view captureHeldUntilKey = "captureHeldUntil";
inline constexpr std::string_view recordingProblemKey = "recordingProblem";

// The blocklist from the two stored lists; a missing list, or one holding anything but texts,
// is empty.
CaptureBlocklist blocklist(const UserDefaults& standard);
// Off when absent.
bool recordingEnabled(const UserDefaults& standard);
// On when absent or not a Bool.
bool recordsOutsideFlow(const UserDefaults& standard);

// The stored pause end; none when absent or not a date.
std::optional<Date> recordingPausedUntil(const UserDefaults& shared);
// Stores the pause end exactly, or removes it. Throws SettingsError when it cannot be written.
void setRecordingPausedUntil(UserDefaults& shared, std::optional<Date> until);

// Whether the app shows a secret (a pairing QR code, an e-mail code) and asks that no screenshot
// be taken: now is before the stored end, and that end lies at most a minute ahead (a later one
// is not honoured). An app that dies while holding frees capture when the end passes.
bool isCaptureHeld(const UserDefaults& shared, Date now);
// Stores the hold's end, or removes it. Throws SettingsError when it cannot be written.
void setCaptureHeldUntil(UserDefaults& shared, std::optional<Date> until);
// The longest hold the recorder honours, in seconds.
inline constexpr double longestCaptureHold = 60;

// What keeps the helper from recording, as it last stored it; none when absent or unknown.
std::optional<RecordingProblem> recordingProblem(const UserDefaults& shared);
// Stores the problem, or removes it. Throws SettingsError when it cannot be written.
void setRecordingProblem(UserDefaults& shared, std::optional<RecordingProblem> problem);

// The seven display flags of the menu-bar item, each on when absent or not a Bool.
MenuBarAppearance::Options menuBarOptions(const UserDefaults& standard);

} // namespace CaptureSettings

} // namespace quorvel
