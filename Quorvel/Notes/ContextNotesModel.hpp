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
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/ContextNoteStore.hpp"

namespace quorvel {

// The notes of the one context the inspector shows, kept current while the store changes
// underneath (every "ContextStoreDidChange", the relay's re-posts of the other programs' changes
// included, reloads them), and the inspector's note actions. Each load takes a generation number
// when it starts and lands only while it is the newest and the context is still the one it read,
// so overlapping loads never show an older or another context's list. A failed load keeps the
// list shown; choosing another context empties it at once. Confined to the main executor.
class ContextNotesModel : public std::enable_shared_from_this<ContextNotesModel> {
public:
    enum class Change {
        notes,
        contextID,
        loaded, // a load of the held context landed, whether or not the list changed
    };

    struct Environment {
        ContextNoteStoreSource store;
        std::shared_ptr<NotificationCenter> notifications; // where the store's changes arrive
        Executor executor; // the main executor
        std::function<Date()> now; // the creation time of a new note
        std::function<void(UsageEvent::Control)> trackClick;
    };

    // What adding a note came to.
    struct AddResult {
        enum class Kind {
            stored,
            nothingToStore, // a blank text, no context chosen, or a context that is gone
            failed, // no store, or the store failed
        };
        Kind kind = Kind::failed;
        std::optional<ContextNoteRecord> note; // the stored note

        static AddResult stored(ContextNoteRecord note) { return { Kind::stored, std::move(note) }; }
        static AddResult nothingToStore() { return { Kind::nothingToStore, std::nullopt }; }
        static AddResult failed() { return { Kind::failed, std::nullopt }; }
        friend bool operator==(const AddResult&, const AddResult&) = default;
    };

    // What changing or deleting a note came to.
    enum class WriteResult {
        done,
        unchanged, // the same text (after trimming), a blank text, or a note already deleted
        noteGone, // a change of a note that is gone: nothing was stored
        failed, // no store, or the store failed
    };

    // Registers for the store's changes; holds no context.
    static std::shared_ptr<ContextNotesModel> make(Environment environment);
    ContextNotesModel(const ContextNotesModel&) = delete;
    ContextNotesModel& operator=(const ContextNotesModel&) = delete;

    // Oldest first, ties by id.
    const std::vector<ContextNoteRecord>& notes() const { return notes_; }
    const std::optional<std::int64_t>& contextID() const { return contextID_; }
    // Loads started so far.
    std::int64_t generation() const { return generation_; }
    // Whether a load has not ended yet.
    bool isLoading() const { return loading_ > 0; }

    // Another context (or none): the list empties at once and the context's load starts. The
    // context already held changes nothing.
    void select(std::optional<std::int64_t> contextID);
    // Loads the held context's notes and shows them unless a newer load started or the context
    // changed meanwhile; nothing without a context.
    boost::asio::awaitable<void> reload();
    // Stores the text as the user's note on the context held at the call (the store trims it and
    // follows merges to the surviving context); a stored note records the add click and reloads.
    boost::asio::awaitable<AddResult> add(std::string text);
    // A stored change shows in the list at once, as the store keeps it, so that a note's editor
    // closing on it never shows the older text; the rest follows through the store's change notice.
    boost::asio::awaitable<WriteResult> update(std::int64_t id, std::string text);
    boost::asio::awaitable<WriteResult> deleteNote(std::int64_t id);

    // Told of each value that changed; an equal list tells no one.
    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit ContextNotesModel(Environment environment);
    void startReload();
    boost::asio::awaitable<AddResult> adding(std::optional<std::int64_t> contextID, std::string text);
    void setNotes(std::vector<ContextNoteRecord> notes);
    void showStoredText(std::int64_t id, const std::string& text);
    template <class Write> boost::asio::awaitable<WriteResult> write(Write write);

    Environment environment_;
    std::vector<ContextNoteRecord> notes_;
    std::optional<std::int64_t> contextID_;
    std::int64_t generation_ = 0;
    int loading_ = 0;
    NotificationObserver observer_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
