#include "tests/Quorvel/Notes/HeldNoteStore.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace quorvel::test {

HeldNoteStore::HeldNoteStore(std::shared_ptr<ContextStore> store, Executor executor)
    : store_(std::move(store))
    , executor_(std::move(executor))
{
}

void HeldNoteStore::releaseOldest()
{
    gates_.front()->cancel();
    gates_.pop_front();
}

void HeldNoteStore::releaseNewest()
{
    gates_.back()->cancel();
    gates_.pop_back();
}

boost::asio::awaitable<std::vector<ContextNoteRecord>> HeldNoteStore::notes(std::int64_t contextID)
{
    ++reads;
    auto notes = co_await store_.notes(contextID);
    if (holding) {
        auto gate
            = std::make_shared<boost::asio::steady_timer>(executor_, boost::asio::steady_timer::time_point::max());
        gates_.push_back(gate);
        try {
            co_await gate->async_wait(boost::asio::use_awaitable);
        } catch (const boost::system::system_error&) {
            // released
        }
    }
    co_return notes;
}

template <class Write> auto HeldNoteStore::counted(Write write) -> decltype(write())
{
    ++writes;
    struct Answered {
        int& answered;
        ~Answered() { ++answered; }
    } answer { answered };
    co_return co_await write();
}

boost::asio::awaitable<std::optional<ContextNoteRecord>> HeldNoteStore::addNote(
    std::int64_t contextID, std::string text, Date createdAt)
{
    return counted([this, contextID, text = std::move(text), createdAt] { return store_.addNote(contextID, text, createdAt); });
}

boost::asio::awaitable<NoteTextChange> HeldNoteStore::updateNoteText(std::int64_t id, std::string text)
{
    return counted([this, id, text = std::move(text)] { return store_.updateNoteText(id, text); });
}

boost::asio::awaitable<bool> HeldNoteStore::deleteNote(std::int64_t id)
{
    return counted([this, id] { return store_.deleteNote(id); });
}

} // namespace quorvel::test
