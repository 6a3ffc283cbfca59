#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/NoteDraftLine.hpp"
#include "Quorvel/Notes/UnsavedNoteEdits.hpp"

namespace quorvel {

// What the user typed into the inspector's note areas and has not stored yet, per context, kept
// by the main window for its life so that moving the selection, or closing and opening the
// inspector, never throws typed text away: the composer's draft with the line under it that tells
// what came back into it, and the notes' texts edited in place. The store's answers to sends and
// saves land here too, also for a context that is no longer shown. Main thread only.
class KeptNoteTexts {
public:
    struct Texts {
        std::string draft;
        NoteDraftLine draftLine = NoteDraftLine::none;
        UnsavedNoteEdits edits;
        friend bool operator==(const Texts&, const Texts&) = default;
    };

    // Empty for a context nothing was kept for.
    Texts texts(std::int64_t contextID) const;
    // Tells the listeners the context when its texts changed.
    void setTexts(std::int64_t contextID, Texts texts);

    ModelListeners<std::int64_t>& listeners() { return listeners_; }

private:
    std::map<std::int64_t, Texts> kept_;
    ModelListeners<std::int64_t> listeners_;
};

} // namespace quorvel
