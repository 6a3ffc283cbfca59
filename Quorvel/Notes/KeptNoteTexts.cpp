#include "Quorvel/Notes/KeptNoteTexts.hpp"

namespace quorvel {

KeptNoteTexts::Texts KeptNoteTexts::texts(std::int64_t contextID) const
{
    const auto kept = kept_.find(contextID);
    return kept == kept_.end() ? Texts {} : kept->second;
}

void KeptNoteTexts::setTexts(std::int64_t contextID, Texts texts)
{
    if (texts == this->texts(contextID))
        return;
    if (texts == Texts {})
        kept_.erase(contextID);
    else
        kept_[contextID] = std::move(texts);
    listeners_.notify(contextID);
}

} // namespace quorvel
