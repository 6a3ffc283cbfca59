#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// How a note editing area sizes itself: from the natural height of its text, so that it grows
// line by line with what is typed, padded 3 points above and below, never below its minimum and
// never above 140 points, past which its text scrolls.
namespace ContextNoteEditor {

inline constexpr double maxHeight = 140;
inline constexpr double verticalPadding = 3;

// The text that is measured: the text itself, or with one space added when it is empty or ends
// with a line feed, so that an empty area and a new last line each count as a line at once.
std::string sizingText(std::string_view text);
// The area's height for the natural height of the sizing text.
double height(double naturalTextHeight, double minHeight);
// The placeholder shows while the area is empty, when it has one.
bool showsPlaceholder(std::string_view text, std::string_view prompt);

} // namespace ContextNoteEditor
} // namespace quorvel
