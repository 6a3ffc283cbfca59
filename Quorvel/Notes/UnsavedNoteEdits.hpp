#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextNoteRecord.hpp"

namespace quorvel {

// What was typed into one context's notes in place and is not stored yet: the note open in the
// editor with its text, and the texts of notes whose save the store refused while the editor held
// something else. No answer of the store drops a text it did not store: a refused text stays,
// with the line under its note that says so, until it is saved or the user lets it go; the texts
// of a note that is gone are handed out for the composer's draft. A refused text never comes
// back in place of a text of its note stored after it: once such a text is stored, the next
// edit of the note shows both, joined.
struct UnsavedNoteEdits {
    struct Open {
        std::int64_t noteID = 0;
        std::string text;
        bool refused = false; // the store refused the last save of it; the line under the note says so
        // Opened with the note's stored text, and nothing typed since: an answer of the store may
        // put another text in.
        bool showsStoredText = false;
        // The texts this editor sent to be saved that the store has not answered yet: what it holds
        // grew out of them.
        std::vector<std::string> sent;
        // Opened on a refused text joined with the note's text stored after it; the line under the
        // note says both are there until the editor's text is stored.
        bool joined = false;
        // What the store refused of this note and waits to be saved: the text that waited when Edit
        // opened it (with the note's text stored after it, when it was joined with that), or the
        // editor's text when a save of it was refused. Editing that ends without a save of it
        // leaves it waiting, with its line.
        std::optional<std::string> kept;
        std::optional<std::string> keptNewer;
        friend bool operator==(const Open&, const Open&) = default;
    };

    // How the store answered a save.
    enum class Answer {
        stored,
        refused,
        noteGone, // deleted meanwhile by another program: nothing was stored
    };

    std::optional<Open> open;
    std::map<std::int64_t, std::string> refused; // by note; the open one's too, when it holds another text
    // The notes of `refused` of which a text was stored after the one that waits, with the last
    // such text: what the note holds now is newer than the waiting one.
    std::map<std::int64_t, std::string> overtaken;

    bool empty() const { return !open && refused.empty(); }
    // Whether the line under the note says that its save was refused.
    bool isRefused(std::int64_t noteID) const;
    // The editor the note opens with at Edit, the refused text that waits for it taken out: on
    // that text, with its line; once a newer text was stored, on that text joined ahead of the
    // newer one and the stored text (each once: a list not yet reloaded may still show an older
    // one), unless the stored text holds them already; else on the stored text.
    Open takeForEditing(std::int64_t noteID, const std::string& storedText);

    // The store's answer to a save of `text` (trimmed) for the note. Stored: the note's edit goes
    // only where it still holds that text, so that what was typed after Save stays open, ready to
    // be saved again, and an editor that shows the stored text shows the new one; a refused text
    // of the note that waits is overtaken by it, unless it is that text. Refused: the
    // text comes back into the note's editor when that editor grew out of it (the text typed since
    // included) or still shows the stored text, opens a closed editor, and otherwise waits beside.
    // The note gone: as refused, and then every unsaved text of the note is handed back, for the
    // draft; none in the other cases.
    std::vector<std::string> answer(std::int64_t noteID, std::string text, Answer answer);
    // Keeps a refused text of the note waiting beside the editor, after one that waits already.
    void keepRefused(std::int64_t noteID, const std::string& text);
    // Ends the editing without a save (Cancel, Escape, Edit on a note): a refused text of it, as it
    // came back, or else what it kept, waits again as it waited before; any other unsaved text
    // goes.
    void close();
    // Takes the note's unsaved texts away (a stored text shown unchanged is none), the one that
    // waited longest first.
    std::vector<std::string> take(std::int64_t noteID);
    // The edits of notes the list no longer holds go with their notes; their unsaved texts are
    // handed back.
    std::vector<std::string> keepOnly(const std::vector<ContextNoteRecord>& notes);

    friend bool operator==(const UnsavedNoteEdits&, const UnsavedNoteEdits&) = default;
};

} // namespace quorvel
