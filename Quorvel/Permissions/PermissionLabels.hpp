#pragma once

#include <string>
#include <string_view>

#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

class QLabel;
class QWidget;

namespace quorvel {

// A wrapping plain-text label in the style and ink, owned by the parent.
QLabel* permissionLabel(const std::string& text, TextStyle style, ColorToken ink, QWidget* parent);
// A symbol `side` points square in the ink, owned by the parent.
QLabel* permissionSymbol(std::string_view symbol, int side, ColorToken ink, QWidget* parent);

} // namespace quorvel
