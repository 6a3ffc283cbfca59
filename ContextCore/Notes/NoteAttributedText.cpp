#include "ContextCore/Notes/NoteAttributedText.hpp"

#include <algorithm>

namespace quorvel {

NoteAttributedText::NoteAttributedText(std::string_view text)
{
    append(text);
}

std::string NoteAttributedText::string() const
{
    std::string text;
    for (const Run& run : runs_)
        text += run.text;
    return text;
}

void NoteAttributedText::append(std::string_view text, std::uint32_t styles, const std::optional<std::string>& link)
{
    if (text.empty())
        return;
    if (!runs_.empty() && runs_.back().styles == styles && runs_.back().link == link) {
        runs_.back().text += text;
        return;
    }
    runs_.push_back(Run { std::string(text), styles, link });
}

NoteAttributedText NoteAttributedText::droppingPrefix(std::size_t byteCount) const
{
    NoteAttributedText rest;
    for (const Run& run : runs_) {
        const std::size_t dropped = std::min(byteCount, run.text.size());
        byteCount -= dropped;
        rest.append(std::string_view(run.text).substr(dropped), run.styles, run.link);
    }
    return rest;
}

} // namespace quorvel
