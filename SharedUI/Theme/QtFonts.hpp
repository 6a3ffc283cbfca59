#pragma once

#include <QFont>

#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// The fonts of the text styles, from the application's font, and a measure of one-line texts.
class QtFonts {
public:
    QtFonts() = delete;

    static QFont font(TextStyle style);
    static double width(std::string_view text, TextStyle style);
    static TextMeasure measure();
};

} // namespace quorvel
