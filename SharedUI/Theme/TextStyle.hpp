#pragma once

#include <functional>
#include <string_view>

namespace quorvel {

// The text styles the views use, named as models speak of them; the widgets pick the fonts.
enum class TextStyle {
    body, // 13 px
    caption2, // 9 px, chart axis labels
    caption2Semibold, // hover chips
    bodySemibold,
    headlineSemibold, // dialog titles
    title3Semibold, // 15 px, the flow bar's figures
    subheadline, // 11 px, explanations under titles
    subheadlineSemibold,
    headline, // 13 px, names in lists
    caption, // 10 px
    captionSemibold,
    title2, // 17 px, the day header's weekday
    title2Bold, // the day header's date
};

// Measures a one-line text in a style, in points. Models that lay out texts take one, so that
// their tests can measure with a stand-in.
using TextMeasure = std::function<double(std::string_view text, TextStyle style)>;

} // namespace quorvel
