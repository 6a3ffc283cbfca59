#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextNoteRecord.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

class ContextStore;

// What a change of a note's text came to.
enum class NoteTextChange {
    changed,
    unchanged, // the same text after trimming, or a blank one
    noteGone, // no such note (deleted meanwhile, say)
};

// The store's note operations as the notes model reaches them. Each runs on the store's worker
// and continues the calling coroutine on its own executor; a failed statement throws.
class ContextNoteStore {
public:
    virtual ~ContextNoteStore() = default;

    virtual boost::asio::awaitable<std::vector<ContextNoteRecord>> notes(std::int64_t contextID) = 0;
    // A note of the user's own (no agent); none for a blank text or a context that is gone.
    virtual boost::asio::awaitable<std::optional<ContextNoteRecord>> addNote(
        std::int64_t contextID, std::string text, Date createdAt)
        = 0;
    virtual boost::asio::awaitable<NoteTextChange> updateNoteText(std::int64_t id, std::string text) = 0;
    // Whether a note went.
    virtual boost::asio::awaitable<bool> deleteNote(std::int64_t id) = 0;
};

// The program's store as the notes model sees it, asked at each use: none when it could not be
// opened.
using ContextNoteStoreSource = std::function<std::shared_ptr<ContextNoteStore>()>;

// The note operations of a ContextStore, each through ContextStore::call.
class ContextStoreNotes final : public ContextNoteStore {
public:
    explicit ContextStoreNotes(std::shared_ptr<ContextStore> store);

    // A source over a store source: none while that gives none.
    static ContextNoteStoreSource source(std::function<std::shared_ptr<ContextStore>()> store);

    boost::asio::awaitable<std::vector<ContextNoteRecord>> notes(std::int64_t contextID) override;
    boost::asio::awaitable<std::optional<ContextNoteRecord>> addNote(
        std::int64_t contextID, std::string text, Date createdAt) override;
    boost::asio::awaitable<NoteTextChange> updateNoteText(std::int64_t id, std::string text) override;
    boost::asio::awaitable<bool> deleteNote(std::int64_t id) override;

private:
    std::shared_ptr<ContextStore> store_;
};

} // namespace quorvel
