#pragma once

#include <optional>

#include "SharedUI/FlowBar/FlowBarContent.hpp"

namespace quorvel {

// The spring a flow bar moves with from what it shows to what it shows next: it takes `response`
// seconds, and a damping fraction below 1 lets it overshoot a little before it settles.
struct FlowBarSpring {
    double response = 0.35;
    double damping = 1;

    // The switch turning: half a second with a slight bounce.
    static constexpr FlowBarSpring switchTurned() { return { 0.5, 0.85 }; }
    // Today's totals or the display settings changing: 0.35 s without a bounce.
    static constexpr FlowBarSpring figuresChanged() { return { 0.35, 1 }; }
    // The spring of a change; none for a change of anything else (the count, the status line),
    // which shows at once.
    static std::optional<FlowBarSpring> forChange(const FlowBarContent& from, const FlowBarContent& to);

    // How far along its way the spring is at `fraction` (0 to 1) of its response: 0 at the start and
    // exactly 1 at the end, passing 1 on the way when it bounces.
    double position(double fraction) const;

    friend bool operator==(const FlowBarSpring&, const FlowBarSpring&) = default;
};

} // namespace quorvel
