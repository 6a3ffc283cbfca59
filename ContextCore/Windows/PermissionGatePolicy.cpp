#include "ContextCore/Windows/PermissionGatePolicy.hpp"

namespace quorvel::PermissionGatePolicy {

Phase phase(bool onboardingFinished, bool recordingEnabled, bool permissionMissing, bool gateShowing)
{
    if (!onboardingFinished || !recordingEnabled)
        return Phase::hidden;
    if (permissionMissing)
        return Phase::required;
    return gateShowing ? Phase::showingGranted : Phase::hidden;
}

} // namespace quorvel::PermissionGatePolicy
