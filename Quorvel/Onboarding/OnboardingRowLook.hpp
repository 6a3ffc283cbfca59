#pragma once

#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Theme/Theme.hpp"

namespace quorvel {

// The look shared by the onboarding rows: the width of a step's column of rows, the icon tile
// behind a row's symbol, the tint of a selected choice row and the granted badge's text.
struct OnboardingRowLook {
    OnboardingRowLook() = delete;

    // Points.
    static constexpr int rowsWidth = 446;
    static constexpr double tileSide = 30;
    static constexpr double tileRadius = 7;
    static constexpr double tileSymbolSize = 15;
    static constexpr double choiceRadius = 10;
    static constexpr double choiceIndent = 52; // the label's 12 points, the tile, 10 points of spacing
    static constexpr double choiceTrailingInset = 38;

    // The accent's opacity behind a tile's symbol: stronger in the dark scheme.
    static double tileFillAlpha(Appearance appearance) { return appearance == Appearance::dark ? 0.18 : 0.14; }
    // The accent's opacity behind a selected choice row; an unselected row is clear.
    static double choiceFillAlpha(Appearance appearance) { return appearance == Appearance::dark ? 0.14 : 0.07; }
    // "permissionGranted" in the app language.
    static std::string grantedText(AppLanguage::Resolved language);
};

} // namespace quorvel
