#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorvel {

// What the user typed into the inspector's note areas and has not stored yet, per context, kept
// by the main window for its life so that moving the selection, or closing and opening the
// inspector, never throws typed text away: the composer's draft and the note being edited in
// place with its unsaved text. Main thread only.
class KeptNoteTexts {
public:
    struct Edit {
        std::int64_t noteID = 0;
        std::string text;
        friend bool operator==(const Edit&, const Edit&) = default;
    };
    struct Texts {
        std::string draft;
        std::optional<Edit> edit;
        friend bool operator==(const Texts&, const Texts&) = default;
    };

    // Empty for a context nothing was kept for.
    Texts texts(std::int64_t contextID) const;
    void setDraft(std::int64_t contextID, std::string draft);
    void setEdit(std::int64_t contextID, std::optional<Edit> edit);

private:
    void forgetEmpty(std::int64_t contextID);

    std::map<std::int64_t, Texts> kept_;
};

} // namespace quorvel
