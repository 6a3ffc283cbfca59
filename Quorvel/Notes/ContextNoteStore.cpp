#include "Quorvel/Notes/ContextNoteStore.hpp"

#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

ContextStoreNotes::ContextStoreNotes(std::shared_ptr<ContextStore> store)
    : store_(std::move(store))
{
}

ContextNoteStoreSource ContextStoreNotes::source(std::function<std::shared_ptr<ContextStore>()> store)
{
    return [store = std::move(store)]() -> std::shared_ptr<ContextNoteStore> {
        auto opened = store();
        if (!opened)
            return nullptr;
        return std::make_shared<ContextStoreNotes>(std::move(opened));
    };
}

boost::asio::awaitable<std::vector<ContextNoteRecord>> ContextStoreNotes::notes(std::int64_t contextID)
{
    auto read = [contextID](ContextStore& store) { return store.notes(contextID); };
    co_return co_await store_->call(std::move(read));
}

boost::asio::awaitable<std::optional<ContextNoteRecord>> ContextStoreNotes::addNote(
    std::int64_t contextID, std::string text, Date createdAt)
{
    auto write = [contextID, text = std::move(text), createdAt](ContextStore& store) {
        return store.addNote(contextID, text, createdAt, std::nullopt);
    };
    co_return co_await store_->call(std::move(write));
}

boost::asio::awaitable<NoteTextChange> ContextStoreNotes::updateNoteText(std::int64_t id, std::string text)
{
    auto write = [id, text = std::move(text)](ContextStore& store) {
        if (store.updateNoteText(id, text))
            return NoteTextChange::changed;
        return store.note(id) ? NoteTextChange::unchanged : NoteTextChange::noteGone;
    };
    co_return co_await store_->call(std::move(write));
}

boost::asio::awaitable<bool> ContextStoreNotes::deleteNote(std::int64_t id)
{
    auto write = [id](ContextStore& store) { return store.deleteNote(id); };
    co_return co_await store_->call(std::move(write));
}

} // namespace quorvel
