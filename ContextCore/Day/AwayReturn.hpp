#pragma once

#include <optional>

#include "ContextCore/Day/AwayTime.hpp"

namespace quorvel {

// Whether the user came back after at least a minimum absence. The app tracker (`quorvel`) is
// away while the app is not active or the computer is unattended; the desk tracker only while
// the computer is unattended. An absent minimum never reports a return.
struct AwayReturn {
    AwayTime quorvel;
    AwayTime desk;

    void begin(AwayTime::Reason reason, Date time);
    // True when this ends the desk tracker's period after at least `minimum` seconds. The app
    // tracker, if still away then, starts again as inactive from `time`, so that activating the
    // app later does not report the same absence twice.
    bool end(AwayTime::Reason reason, Date time, std::optional<double> minimum);
    // The app became active: ends both periods; true when the app tracker was away at least
    // `minimum` seconds.
    bool activate(Date time, std::optional<double> minimum);

    friend bool operator==(const AwayReturn&, const AwayReturn&) = default;
};

} // namespace quorvel
