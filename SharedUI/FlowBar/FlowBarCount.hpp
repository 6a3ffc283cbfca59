#pragma once

#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// The badge with the number of open productive contexts: yellow with dark text over budget,
// faint otherwise, at half strength while dimmed.
struct FlowBarCount {
    enum class Size { regular, compact };

    int count = 0;
    bool isOverBudget = false;
    bool isDimmed = false;
    Size size = Size::regular;

    double minimumWidth() const { return size == Size::regular ? 36 : 24; }
    double height() const { return size == Size::regular ? 36 : 22; }
    double cornerRadius() const { return size == Size::regular ? 6 : 5; }
    ColorToken fill() const { return isOverBudget ? ColorToken::overBudgetFill : ColorToken::badgeFill; }
    ColorToken ink() const { return isOverBudget ? ColorToken::overBudgetText : ColorToken::label; }
    double opacity() const { return isDimmed ? 0.5 : 1; }
};

} // namespace quorvel
