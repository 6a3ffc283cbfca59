#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextNoteRecord.hpp"

namespace quorvel {

// What was typed into one context's notes in place and is not stored yet: the note open in the
// editor with its text, and the texts of notes whose save the store refused after the editor had
// moved on to another note. No answer of the store drops a text it did not store: a refused
// text stays, with the line under its note that says so, until it is saved or the user lets it go.
struct UnsavedNoteEdits {
    struct Open {
        std::int64_t noteID = 0;
        std::string text;
        bool refused = false; // the store refused the last save of it; the line under the note says so
        friend bool operator==(const Open&, const Open&) = default;
    };

    std::optional<Open> open;
    std::map<std::int64_t, std::string> refused; // by note; never the open one

    bool empty() const { return !open && refused.empty(); }
    // Whether the line under the note says that its save was refused.
    bool isRefused(std::int64_t noteID) const;

    // The store's answer to a save of `text` (trimmed) for the note. Stored: the note's edit goes
    // only where it still holds that text, so that what was typed after Save stays open, ready to
    // be saved again. Refused: the note's editor keeps what it holds (the text typed since
    // included), a closed editor opens again with the text, and while another note is edited the
    // text waits beside it.
    void answer(std::int64_t noteID, std::string text, bool stored);
    // The edits of notes the list no longer holds go with their notes.
    void keepOnly(const std::vector<ContextNoteRecord>& notes);

    friend bool operator==(const UnsavedNoteEdits&, const UnsavedNoteEdits&) = default;
};

} // namespace quorvel
