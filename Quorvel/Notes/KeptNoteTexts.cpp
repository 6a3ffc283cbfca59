#include "Quorvel/Notes/KeptNoteTexts.hpp"

namespace quorvel {

KeptNoteTexts::Texts KeptNoteTexts::texts(std::int64_t contextID) const
{
    const auto kept = kept_.find(contextID);
    return kept == kept_.end() ? Texts {} : kept->second;
}

void KeptNoteTexts::setDraft(std::int64_t contextID, std::string draft)
{
    kept_[contextID].draft = std::move(draft);
    forgetEmpty(contextID);
}

void KeptNoteTexts::setEdit(std::int64_t contextID, std::optional<Edit> edit)
{
    kept_[contextID].edit = std::move(edit);
    forgetEmpty(contextID);
}

void KeptNoteTexts::forgetEmpty(std::int64_t contextID)
{
    if (kept_[contextID] == Texts {})
        kept_.erase(contextID);
}

} // namespace quorvel
