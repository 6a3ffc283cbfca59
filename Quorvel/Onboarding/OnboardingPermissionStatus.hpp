#pragma once

#include <optional>

#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

// The permissions as the onboarding's permissions page shows them: accessibility only by the
// helper's report, screen recording by the helper's report or the app's own check, and the
// calendar consent.
struct OnboardingPermissionStatus {
    bool accessibility = false;
    bool screenRecording = false;
    CalendarConsent::Status calendar = CalendarConsent::Status::notDetermined;

    // The permissions as they stand, with the calendar consent as read.
    static OnboardingPermissionStatus read(const SystemPermissions::Sources& sources, CalendarConsent::Status calendar)
    {
        return { SystemPermissions::isGranted(SystemPermission::accessibility, sources),
            SystemPermissions::isGranted(SystemPermission::screenRecording, sources), calendar };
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
