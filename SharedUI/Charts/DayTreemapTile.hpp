#pragma once

#include <array>
#include <functional>
#include <optional>

#include "ContextCore/Day/DayTreemap.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"

namespace quorvel {

// One tile of the day treemap: its fill by productivity and, where the tile has room, a centred
// column of the top app or site's icon, the context's title and its time. The text grows with
// the tile through a fixed ladder of font sizes.
struct DayTreemapTile {
    // Point sizes of the text styles title 2, title 3, body, callout, subheadline, caption and
    // caption 2, largest first.
    static constexpr std::array<double, 7> fontSteps { 17, 15, 13, 12, 11, 10, 9 };
    static constexpr double cornerRadius = 3;
    static constexpr double minContentWidth = 52;
    static constexpr double minContentHeight = 30;
    static constexpr double horizontalPadding = 4;
    static constexpr double verticalPadding = 2;

    // Which of the three columns a tile shows: with the icon, without it, or with the title cut
    // to the tile's line count.
    enum class Arrangement { withIcon, titleAndTime, limitedTitle };

    struct Metrics {
        Size box; // the tile's frame, at least 1 × 1
        double fontLimit = 10;
        int step = 0; // the title's font step; the time line uses the next one
        double titleSize = 0;
        double timeSize = 0;
        int lineCount = 0; // title lines the box holds
        bool showsContent = false;
        double iconBox = 0; // the icon's square and the space below it
        double iconSpacing = 0;
    };

    static Metrics metrics(Size frame);
    static ColorToken fill(const DayTreemap::Entry& entry);

    // The first column that fits the box's height. `titleHeight` gives the height of the title
    // wrapped at a width, cut to a number of lines when one is given.
    static Arrangement arrangement(const Metrics& metrics, bool hasIcon, double timeHeight,
        const std::function<double(double width, std::optional<int> lineLimit)>& titleHeight);
};

} // namespace quorvel
