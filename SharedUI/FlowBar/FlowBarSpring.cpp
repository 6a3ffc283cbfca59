#include "SharedUI/FlowBar/FlowBarSpring.hpp"

#include <cmath>
#include <numbers>

namespace quorvel {

namespace {

// A spring released from 0 towards 1, with time in units of its response (one period of the
// undamped spring).
double released(double damping, double time)
{
    const double angular = 2 * std::numbers::pi;
    const double decay = std::exp(-damping * angular * time);
    if (damping >= 1)
        return 1 - decay * (1 + angular * time);
    const double damped = angular * std::sqrt(1 - damping * damping);
    return 1 - decay * (std::cos(damped * time) + damping * angular / damped * std::sin(damped * time));
}

} // namespace

std::optional<FlowBarSpring> FlowBarSpring::forChange(const FlowBarContent& from, const FlowBarContent& to)
{
    if (from.isOn != to.isOn)
        return switchTurned();
    if (from.totals != to.totals || from.display != to.display)
        return figuresChanged();
    return std::nullopt;
}

double FlowBarSpring::position(double fraction) const
{
    if (fraction <= 0)
        return 0;
    if (fraction >= 1)
        return 1;
    // What is left of the way after one response is a fraction of a percent: the end is scaled
    // onto 1 so that the spring stops where it is going.
    return released(damping, fraction) / released(damping, 1);
}

} // namespace quorvel
