#pragma once

namespace quorvel {

// The progress dots at the top of an onboarding page: one per step, lit up to the current one.
struct StepDots {
    static constexpr double side = 6; // points
    static constexpr double spacing = 6;

    int count = 0; // never negative
    int current = 0; // zero-based

    // The dots of the steps passed and of the current one are lit, later ones are dim.
    bool isLit(int index) const { return index <= current; }
    double width() const { return count > 0 ? count * side + (count - 1) * spacing : 0; }
};

} // namespace quorvel
