#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/X11/ScreenRecordingAccess.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

// The permissions as the onboarding's permissions page shows them: accessibility only by the
// helper's report, screen recording by the helper's report or the app's own check, and the
// calendar consent; with why this session's screen cannot be recorded when neither grants it (a
// Wayland session, where it never can).
struct OnboardingPermissionStatus {
    bool accessibility = false;
    bool screenRecording = false;
    CalendarConsent::Status calendar = CalendarConsent::Status::notDetermined;
    // The app's own check while neither it nor the helper grants screen recording; none once
    // screen recording is granted.
    std::optional<ScreenRecordingAccess> screenRecordingBlocked;

    // The permissions as they stand, with the calendar consent as read; the app's own check of
    // the screen is made only when the helper's report does not grant screen recording.
    static OnboardingPermissionStatus read(const std::shared_ptr<UserDefaults>& standard,
        const std::function<ScreenRecordingAccess()>& appCheck, CalendarConsent::Status calendar)
    {
        ScreenRecordingAccess app { true, {} };
        const SystemPermissions::Sources sources { standard, [&] {
                                                      app = appCheck();
                                                      return app.granted;
                                                  } };
        const bool screenRecording = SystemPermissions::isGranted(SystemPermission::screenRecording, sources);
        return { SystemPermissions::isGranted(SystemPermission::accessibility, sources), screenRecording, calendar,
            screenRecording ? std::nullopt : std::optional(app) };
    }

    // The first of accessibility and screen recording, in this order, that is not granted; the
    // calendar is never missing in this sense.
    std::optional<SystemPermission> firstMissing() const
    {
        if (!accessibility)
            return SystemPermission::accessibility;
        if (!screenRecording)
            return SystemPermission::screenRecording;
        return std::nullopt;
    }
    bool isGranted(SystemPermission permission) const
    {
        return permission == SystemPermission::accessibility ? accessibility : screenRecording;
    }

    bool operator==(const OnboardingPermissionStatus&) const = default;
};

} // namespace quorvel
