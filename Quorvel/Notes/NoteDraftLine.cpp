#include "Quorvel/Notes/NoteDraftLine.hpp"

namespace quorvel {

std::optional<std::string> textKey(NoteDraftLine line)
{
    switch (line) {
    case NoteDraftLine::none:
        return std::nullopt;
    case NoteDraftLine::notAdded:
        return "noteSendFailed";
    case NoteDraftLine::noteGone:
        return "noteGoneKept";
    }
    return std::nullopt;
}

namespace {

// Whether the text is one or more whole paragraphs of the draft.
bool holds(const std::string& draft, const std::string& text)
{
    const std::string gap = "\n\n";
    return draft == text || draft.starts_with(text + gap) || draft.ends_with(gap + text)
        || draft.find(gap + text + gap) != std::string::npos;
}

} // namespace

std::string draftWith(const std::vector<std::string>& texts, std::string draft)
{
    std::string ahead;
    for (const std::string& text : texts) {
        if (text.empty() || holds(draft, text) || holds(ahead, text))
            continue;
        ahead += ahead.empty() ? text : "\n\n" + text;
    }
    if (ahead.empty())
        return draft;
    return draft.empty() ? ahead : ahead + "\n\n" + draft;
}

} // namespace quorvel
