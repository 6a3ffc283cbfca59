#pragma once

#include <string>

class QLabel;

namespace quorvel {

// An explanatory line of a settings page: subheadline type in the secondary colour, as plain
// text spanning the page's width from its left edge.
QLabel* settingsNote(const std::string& text);

} // namespace quorvel
