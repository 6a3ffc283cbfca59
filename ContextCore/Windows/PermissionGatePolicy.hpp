#pragma once

namespace quorvel {

// Whether the permission gate in front of the main window shows, and how.
namespace PermissionGatePolicy {

enum class Phase {
    hidden, // no gate
    required, // the gate shows with at least one permission missing
    showingGranted, // the gate is still up and every permission is now granted
};

// The gate is active only after onboarding and while recording is enabled; it shows while a
// permission is missing and stays up, granted, until the gate itself clears it.
Phase phase(bool onboardingFinished, bool recordingEnabled, bool permissionMissing, bool gateShowing);

} // namespace PermissionGatePolicy

} // namespace quorvel
