#include "Quorvel/Notes/UnsavedNoteEdits.hpp"

#include <algorithm>

#include "ContextCore/Notes/ContextNoteRules.hpp"

namespace quorvel {

bool UnsavedNoteEdits::isRefused(std::int64_t noteID) const
{
    return (open && open->noteID == noteID && open->refused) || refused.contains(noteID);
}

void UnsavedNoteEdits::answer(std::int64_t noteID, std::string text, bool stored)
{
    if (stored) {
        if (open && open->noteID == noteID && ContextNoteRules::normalizedText(open->text) == text)
            open.reset();
        if (const auto waiting = refused.find(noteID);
            waiting != refused.end() && ContextNoteRules::normalizedText(waiting->second) == text)
            refused.erase(waiting);
    } else if (open && open->noteID == noteID) {
        open->refused = true;
    } else if (!open) {
        open = Open { noteID, std::move(text), true };
    } else {
        refused[noteID] = std::move(text);
    }
}

void UnsavedNoteEdits::keepOnly(const std::vector<ContextNoteRecord>& notes)
{
    const auto held = [&notes](std::int64_t noteID) {
        return std::ranges::find(notes, noteID, &ContextNoteRecord::id) != notes.end();
    };
    if (open && !held(open->noteID))
        open.reset();
    std::erase_if(refused, [&held](const auto& entry) { return !held(entry.first); });
}

} // namespace quorvel
