#pragma once

#include <string>

#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

class QLabel;
class QWidget;

namespace quorvel {

// A plain-text label of the inspector in a text style and colour; a wrapping one takes the height
// its lines need and is never cut.
QLabel* inspectorLabel(const std::string& text, TextStyle style, ColorToken color, bool wraps, QWidget* parent);

} // namespace quorvel
