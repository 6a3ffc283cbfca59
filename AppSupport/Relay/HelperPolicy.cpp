#include "AppSupport/Relay/HelperPolicy.hpp"

#include <algorithm>

namespace quorvel {

bool HelperPolicy::RestartLimiter::allowLaunch(double now)
{
    std::erase_if(restarts, [now](double time) { return now - time >= window; });
    if (restarts.size() >= limit)
        return false;
    restarts.push_back(now);
    return true;
}

bool HelperPolicy::StaleScreenRecordingCheck::shouldRestart(
    bool helperRunning, bool appGranted, bool helperGranted, double now)
{
    if (!helperRunning || !appGranted || helperGranted || hasRestarted) {
        mismatchSince.reset();
        return false;
    }
    if (!mismatchSince)
        mismatchSince = now;
    if (now - *mismatchSince > grace) {
        hasRestarted = true;
        return true;
    }
    return false;
}

} // namespace quorvel
