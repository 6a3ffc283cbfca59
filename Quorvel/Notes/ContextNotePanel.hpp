#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/UsageEvent.hpp"
#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Executor.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNoteField.hpp"
#include "Quorvel/Notes/ContextNotesModel.hpp"

namespace quorvel {

// What the inspector's notes list and composer show and take: the notes, the draft of a new
// note, the note edited in place with its text, which note area has the keyboard focus and
// which note the pointer is over. The owner hands in the notes and the actions; the panel never
// touches the store. At most one note is edited at a time. A save ends the editing only when the
// store took it (or had the text already); a failed save keeps the editor with the typed text,
// and a failed delete keeps the note, each with a line under it that goes at the next edit.
// Confined to the main executor.
class ContextNotePanel : public std::enable_shared_from_this<ContextNotePanel> {
public:
    enum class Change { notes, draft, focus, editing, editText, hover, failure, sendFailure };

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
        // A note's trimmed, non-blank new text.
        std::function<boost::asio::awaitable<WriteResult>(std::int64_t, std::string)> save;
        std::function<boost::asio::awaitable<WriteResult>(std::int64_t)> remove;
    };

    // The line under a note whose save or delete failed: a key of the string table.
    struct Failure {
        std::int64_t noteID = 0;
        std::string key; // "noteSaveFailed" or "noteDeleteFailed"
        friend bool operator==(const Failure&, const Failure&) = default;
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
    const std::optional<std::int64_t>& editingNote() const { return editingNote_; }
    const std::string& editText() const { return editText_; }
    void setEditText(std::string text);
    // Records the click, then edits the note from its stored text, dropping any unsaved text.
    void edit(std::int64_t noteID);
    // Edits the note again with text the user typed earlier and did not save; no click is
    // recorded. Nothing for a note the list does not hold.
    void resumeEditing(std::int64_t noteID, std::string text);
    // Cancel, Escape, or the owner's word. The in-place area's focus goes with it.
    void endEditing();
    bool canSave() const;
    // Saves the edited note's trimmed text; nothing for a blank one.
    void save();
    // Ends the editing of that note first, then deletes it; no confirmation.
    void remove(std::int64_t noteID);
    const std::optional<Failure>& failure() const { return failure_; }

    // --- The composer ---
    const std::string& draft() const { return draft_; }
    void setDraft(std::string draft);
    bool draftHasText() const;
    // Ctrl+Return sends only while no note is edited (then it saves that note).
    bool sendsOnShortcut() const { return !editingNote_; }
    // Hands the trimmed draft on; nothing for a blank one.
    void send();
    // Whether the line under the composer says that the last new note was not added. The owner
    // sets it after putting the text back; any change of the draft takes it away.
    bool sendFailed() const { return sendFailed_; }
    void setSendFailed(bool failed);

    // --- Focus ---
    const std::optional<ContextNoteField>& focus() const { return focus_; }
    void setFocus(std::optional<ContextNoteField> focus);

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit ContextNotePanel(Environment environment);
    void setFailure(std::optional<Failure> failure);
    void setEditingNote(std::optional<std::int64_t> noteID);
    boost::asio::awaitable<void> saving(std::int64_t noteID, std::string text);
    boost::asio::awaitable<void> removing(std::int64_t noteID);

    Environment environment_;
    Actions actions_;
    std::vector<ContextNoteRecord> notes_;
    std::optional<std::int64_t> hoveredNote_;
    std::optional<std::int64_t> editingNote_;
    std::string editText_;
    std::optional<Failure> failure_;
    std::string draft_;
    bool sendFailed_ = false;
    std::optional<ContextNoteField> focus_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
