#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNoteField.hpp"
#include "Quorvel/Notes/ContextNotesModel.hpp"
#include "Quorvel/Notes/NoteDraftLine.hpp"
#include "Quorvel/Notes/UnsavedNoteEdits.hpp"

namespace quorvel {

// What the inspector's notes list and composer show and take: the notes, the draft of a new
// note, the note edited in place with its text, which note area has the keyboard focus and
// which note the pointer is over. The owner hands in the notes and the actions; the panel never
// touches the store. At most one note is edited at a time. The owner answers a send or a save
// by handing the draft, its line and the unsaved edits back: a save ends the editing only when
// the store holds the text on screen, a refused one keeps its text with a line under its note,
// and the unsaved texts of a note that is gone come into the draft with a line under it. A failed
// delete keeps the note with a line under it that goes at the next edit. Confined to the main
// executor.
class ContextNotePanel : public std::enable_shared_from_this<ContextNotePanel> {
public:
    enum class Change {
        notes,
        draft,
        focus,
        editing,
        editText,
        hover,
        failure,
        draftLine,
        edits, // the unsaved edits changed in any way, also where nothing on screen did
    };

    struct Environment {
        Executor executor; // the main executor
        std::function<Date()> now; // for the stamps
        std::function<AppCalendar()> calendar; // the app-language calendar
        std::function<AppLanguage::Resolved()> language;
        std::function<void(UsageEvent::Control)> trackClick;
    };

    using WriteResult = ContextNotesModel::WriteResult;
    struct Actions {
        // A new note's trimmed, non-blank text; the owner empties the draft.
        std::function<void(std::string)> send;
        // A note's trimmed, non-blank new text; the owner hands the answer back through setEdits.
        std::function<void(std::int64_t, std::string)> save;
        std::function<boost::asio::awaitable<WriteResult>(std::int64_t)> remove;
    };

    static constexpr double composerMinHeight = 38;

    static std::shared_ptr<ContextNotePanel> make(Environment environment);
    ContextNotePanel(const ContextNotePanel&) = delete;
    ContextNotePanel& operator=(const ContextNotePanel&) = delete;

    void setActions(Actions actions) { actions_ = std::move(actions); }
    // The language the panel's texts are shown in now.
    AppLanguage::Resolved language() const { return environment_.language(); }

    // --- The list ---
    const std::vector<ContextNoteRecord>& notes() const { return notes_; }
    void setNotes(std::vector<ContextNoteRecord> notes);
    // An empty list shows nothing at all, not even its title.
    bool showsList() const { return !notes_.empty(); }
    // The note's time as its row shows it, taken now: the clock time on today, else the
    // other-day stamp.
    std::string stamp(const ContextNoteRecord& note) const;
    const std::optional<std::int64_t>& hoveredNote() const { return hoveredNote_; }
    void pointerEntered(std::int64_t noteID);
    // Leaving a row forgets the hover only when no other row took it meanwhile.
    void pointerLeft(std::int64_t noteID);
    // The more-actions button shows over the hovered row unless that row is being edited; hidden,
    // it keeps its place.
    double moreActionsOpacity(std::int64_t noteID) const;

    // --- Editing in place ---
    std::optional<std::int64_t> editingNote() const;
    const std::string& editText() const;
    void setEditText(std::string text);
    // Records the click, then edits the note, with the keyboard focus, from the text of its
    // refused save when one waits (its line stays; joined ahead of the stored text, with a line
    // that says both are there, once a newer text of the note was stored), else from its stored
    // text. Unsaved text of the note edited before goes, unless the store refused it: that waits
    // beside.
    void edit(std::int64_t noteID);
    // Whether the in-place editor takes the keyboard focus as it comes on screen: not when it
    // came back with a text the store refused, which leaves the focus where the user types now.
    bool editorTakesFocus() const;
    // Cancel, Escape, or the owner's word: a text of the note the store refused waits again as it
    // did before the Edit, with its line. The in-place area's focus goes with it.
    void endEditing();
    bool canSave() const;
    // Hands the edited note's trimmed text to the owner; nothing for a blank one.
    void save();
    // Ends the editing of that note first and lets its unsaved texts go, then deletes it; no
    // confirmation.
    void remove(std::int64_t noteID);
    // The texts edited in place and not stored yet, which the owner keeps and hands back: another
    // context's, or the store's answer to a save.
    const UnsavedNoteEdits& edits() const { return edits_; }
    void setEdits(UnsavedNoteEdits edits);
    // The edits of notes the list no longer holds go, and their unsaved texts come into the draft
    // with its line (the owner's word once a load landed).
    void keepEditsOfGoneNotes();
    // The key of the line under a note: "noteDeleteFailed" after its delete failed;
    // "noteSaveFailed" while a refused save of it waits, "noteSaveKeptBeside" once a newer text of
    // it was stored beside that; "noteSaveJoined" while its editor holds both; none.
    std::optional<std::string> failureKey(std::int64_t noteID) const;

    // --- The composer ---
    const std::string& draft() const { return draft_; }
    void setDraft(std::string draft);
    bool draftHasText() const;
    // Ctrl+Return sends only while no note is edited (then it saves that note).
    bool sendsOnShortcut() const { return !edits_.open; }
    // Hands the trimmed draft on; nothing for a blank one.
    void send();
    // What the line under the composer says of the texts that came back into the draft. The owner
    // sets it after putting a text back; any change of the draft takes it away.
    NoteDraftLine draftLine() const { return draftLine_; }
    void setDraftLine(NoteDraftLine line);

    // --- Focus ---
    const std::optional<ContextNoteField>& focus() const { return focus_; }
    void setFocus(std::optional<ContextNoteField> focus);

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit ContextNotePanel(Environment environment);
    void setDeleteFailure(std::optional<std::int64_t> noteID);
    boost::asio::awaitable<void> removing(std::int64_t noteID);

    Environment environment_;
    Actions actions_;
    std::vector<ContextNoteRecord> notes_;
    std::optional<std::int64_t> hoveredNote_;
    UnsavedNoteEdits edits_;
    std::optional<std::int64_t> deleteFailure_; // the note whose delete failed
    std::string draft_;
    NoteDraftLine draftLine_ = NoteDraftLine::none;
    std::optional<ContextNoteField> focus_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
