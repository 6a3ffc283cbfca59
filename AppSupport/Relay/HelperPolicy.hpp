#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace quorvel {

// The rules by which the app's helper launcher restarts the helper. Plain values that decide;
// the launcher acts. Times are seconds of boot time (Clock::bootTime()), which never jumps when
// the wall clock is set.
struct HelperPolicy {
    // At most `limit` unplanned launches within any `window` seconds.
    struct RestartLimiter {
        static constexpr double window = 60;
        static constexpr std::size_t limit = 3;

        // The launches allowed, oldest first.
        std::vector<double> restarts;

        // Forgets launches `window` seconds or more before `now`; refuses (recording nothing) while
        // `limit` remain, otherwise records `now` and allows.
        bool allowLaunch(double now);
    };

    // Restarts a helper that has not noticed the screen-recording permission the app already has:
    // once the mismatch has lasted more than `grace` seconds, and only once per launcher.
    struct StaleScreenRecordingCheck {
        static constexpr double grace = 4;

        std::optional<double> mismatchSince;
        bool hasRestarted = false;

        bool shouldRestart(bool helperRunning, bool appGranted, bool helperGranted, double now);
    };
};

} // namespace quorvel
