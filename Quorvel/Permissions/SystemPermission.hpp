#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Platform/X11/ScreenRecordingAccess.hpp"

namespace quorvel {

class UserDefaults;

// The two permissions that recording needs. Accessibility counts as granted only by the helper's
// report; screen recording by the helper's report or else the app's own check of this session.
enum class SystemPermission { screenRecording, accessibility };

namespace SystemPermissions {

// The helper's reports, which the app's standard settings show through the helper's domain.
inline constexpr std::string_view helperScreenRecordingKey = "helperScreenRecordingGranted";
inline constexpr std::string_view helperAccessibilityKey = "helperAccessibilityGranted";

// The order in which pages and the gate list them: accessibility first.
inline constexpr std::array<SystemPermission, 2> listed { SystemPermission::accessibility, SystemPermission::screenRecording };

std::string_view titleKey(SystemPermission permission);
std::string_view reasonKey(SystemPermission permission);

std::string title(SystemPermission permission, AppLanguage::Resolved language);
std::string reason(SystemPermission permission, AppLanguage::Resolved language);
// Screen recording's note names the app; accessibility has none.
std::optional<std::string> note(SystemPermission permission, AppLanguage::Resolved language, const std::string& appName);

// Why this session's screen cannot be recorded, in the user's words: a Wayland session is named
// as such; for anything else the check's own reason is given.
std::string screenBlocked(const ScreenRecordingAccess& access, AppLanguage::Resolved language, const std::string& appName);

// Whether the app's check tells why this session's screen cannot be recorded (a Wayland session,
// a display that does not open): then no grant of the user's makes recording work here, and the
// pages that ask for permissions lead with turning recording off.
inline bool screenCannotBeRecordedHere(const ScreenRecordingAccess& access)
{
    return !access.granted && !access.reason.empty();
}

// Where the granted rule reads from.
struct Sources {
    std::shared_ptr<UserDefaults> standard; // with the helper's domain on its search list
    std::function<bool()> appScreenRecordingGranted; // the app's own check; asked only when needed
};

// The helper's flag (absent reads as false); for screen recording, when the flag is false, the
// app's own check.
bool isGranted(SystemPermission permission, const Sources& sources);

} // namespace SystemPermissions

} // namespace quorvel
