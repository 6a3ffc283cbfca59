#pragma once

#include <functional>
#include <string>

class QLabel;

namespace quorvel {

// An explanatory line of a settings page: subheadline type in the secondary colour, as plain
// text spanning the page's width from its left edge.
QLabel* settingsNote(const std::string& text);
// The same with the text in the app language, set again whenever the language changes.
QLabel* settingsNote(std::function<std::string()> text);

} // namespace quorvel
