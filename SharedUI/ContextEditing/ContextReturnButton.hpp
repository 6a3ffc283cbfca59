#pragma once

#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// The compact button that takes the user back to where a context's work happened: the app's
// icon followed by a return arrow, on a rounded hover background. Holds the geometry and texts;
// ContextReturnButtonWidget draws it and runs its owner's action on each click.
struct ContextReturnButton {
    static constexpr double iconSide = 20;
    static constexpr double arrowSize = 11;
    static constexpr double spacing = 4;
    static constexpr double leadingPadding = 3;
    static constexpr double trailingPadding = 4;
    static constexpr double verticalPadding = 2;
    static constexpr double cornerRadius = 6;
    static constexpr double hoverOpacity = 0.08;
    static constexpr const char* arrowSymbol = "arrow.uturn.backward";

    static constexpr Size size()
    {
        return { leadingPadding + iconSide + spacing + arrowSize + trailingPadding, verticalPadding * 2 + iconSide };
    }
    static constexpr Rect iconRect() { return { leadingPadding, verticalPadding, iconSide, iconSide }; }
    // Centred on the row, half a point up.
    static constexpr Rect arrowRect()
    {
        return { leadingPadding + iconSide + spacing, (size().height - arrowSize) / 2 - 0.5, arrowSize, arrowSize };
    }
    // The background's opacity of the primary ink.
    static constexpr double backgroundOpacity(bool isHovered) { return isHovered ? hoverOpacity : 0; }

    // The tooltip and accessibility label.
    static std::string help(AppLanguage::Resolved language);
};

} // namespace quorvel
