#include "Quorvel/Notes/ContextNoteEditor.hpp"

#include <algorithm>

namespace quorvel::ContextNoteEditor {

std::string sizingText(std::string_view text)
{
    std::string sizing(text);
    if (sizing.empty() || sizing.back() == '\n')
        sizing += ' ';
    return sizing;
}

double height(double naturalTextHeight, double minHeight)
{
    return std::min(std::max(naturalTextHeight + 2 * verticalPadding, minHeight), maxHeight);
}

bool showsPlaceholder(std::string_view text, std::string_view prompt)
{
    return text.empty() && !prompt.empty();
}

} // namespace quorvel::ContextNoteEditor
