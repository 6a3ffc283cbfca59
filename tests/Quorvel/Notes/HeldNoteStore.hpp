#pragma once

#include <deque>
#include <memory>

#include <boost/asio/steady_timer.hpp>

#include "Foundation/Executor.hpp"
#include "Quorvel/Notes/ContextNoteStore.hpp"

namespace quorvel::test {

// The notes model's store operations on a real store, counted, with note reads held at the test's
// word: a held read has read the store and waits until it is released.
class HeldNoteStore final : public ContextNoteStore {
public:
    HeldNoteStore(std::shared_ptr<ContextStore> store, Executor executor);

    bool holding = false;
    int reads = 0;
    int writes = 0;
    int answered = 0; // writes that came back, stored or failed

    // Held reads waiting.
    std::size_t held() const { return gates_.size(); }
    void releaseOldest();
    void releaseNewest();

    boost::asio::awaitable<std::vector<ContextNoteRecord>> notes(std::int64_t contextID) override;
    boost::asio::awaitable<std::optional<ContextNoteRecord>> addNote(
        std::int64_t contextID, std::string text, Date createdAt) override;
    boost::asio::awaitable<NoteTextChange> updateNoteText(std::int64_t id, std::string text) override;
    boost::asio::awaitable<bool> deleteNote(std::int64_t id) override;

private:
    // Counts the write and its answer.
    template <class Write> auto counted(Write write) -> decltype(write());

    ContextStoreNotes store_;
    Executor executor_;
    std::deque<std::shared_ptr<boost::asio::steady_timer>> gates_;
};

} // namespace quorvel::test
