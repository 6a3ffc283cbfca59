#include "Quorvel/Notes/ContextNotesModel.hpp"

#include <algorithm>
#include <exception>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

std::shared_ptr<ContextNotesModel> ContextNotesModel::make(Environment environment)
{
    std::shared_ptr<ContextNotesModel> model(new ContextNotesModel(std::move(environment)));
    model->observer_ = model->environment_.notifications->addObserver(ContextStore::didChangeNotification,
        model->environment_.executor, [weak = std::weak_ptr(model)](const Notification&) {
            const auto self = weak.lock();
            if (self && self->contextID_)
                self->startReload();
        });
    return model;
}

ContextNotesModel::ContextNotesModel(Environment environment)
    : environment_(std::move(environment))
{
}

void ContextNotesModel::select(std::optional<std::int64_t> contextID)
{
    if (contextID == contextID_)
        return;
    contextID_ = contextID;
    listeners_.notify(Change::contextID);
    setNotes({});
    if (contextID_)
        startReload();
}

void ContextNotesModel::startReload()
{
    // The task holds the model until its load has ended.
    boost::asio::co_spawn(environment_.executor, [self = shared_from_this()] { return self->reload(); },
        boost::asio::detached);
}

boost::asio::awaitable<void> ContextNotesModel::reload()
{
    if (!contextID_)
        co_return;
    const std::int64_t id = *contextID_;
    const std::int64_t generation = ++generation_;
    ++loading_;
    struct Done {
        int& loading;
        ~Done() { --loading; }
    } done { loading_ };

    const auto store = environment_.store();
    if (!store)
        co_return; // the list stays as it is
    std::optional<std::vector<ContextNoteRecord>> loaded;
    try {
        loaded = co_await store->notes(id);
    } catch (const std::exception&) {
        co_return; // a failed load keeps the list shown
    }
    if (generation != generation_ || contextID_ != id)
        co_return;
    setNotes(std::move(*loaded));
    listeners_.notify(Change::loaded);
}

void ContextNotesModel::setNotes(std::vector<ContextNoteRecord> notes)
{
    if (notes == notes_)
        return;
    notes_ = std::move(notes);
    listeners_.notify(Change::notes);
}

boost::asio::awaitable<ContextNotesModel::AddResult> ContextNotesModel::add(std::string text)
{
    return adding(contextID_, std::move(text));
}

boost::asio::awaitable<ContextNotesModel::AddResult> ContextNotesModel::adding(
    std::optional<std::int64_t> contextID, std::string text)
{
    if (!contextID)
        co_return AddResult::nothingToStore();
    const std::int64_t id = *contextID;
    const auto store = environment_.store();
    if (!store)
        co_return AddResult::failed();
    const Date createdAt = environment_.now();
    std::optional<ContextNoteRecord> stored;
    try {
        stored = co_await store->addNote(id, std::move(text), createdAt);
    } catch (const std::exception&) {
        co_return AddResult::failed();
    }
    if (!stored)
        co_return AddResult::nothingToStore();
    environment_.trackClick(UsageEvent::Control::inspectorNoteAdd);
    co_await reload();
    co_return AddResult::stored(std::move(*stored));
}

template <class Write>
boost::asio::awaitable<ContextNotesModel::WriteResult> ContextNotesModel::write(Write write)
{
    const auto store = environment_.store();
    if (!store)
        co_return WriteResult::failed;
    try {
        co_return co_await write(*store);
    } catch (const std::exception&) {
        co_return WriteResult::failed;
    }
}

boost::asio::awaitable<ContextNotesModel::WriteResult> ContextNotesModel::update(std::int64_t id, std::string text)
{
    auto change = [this, id, &text](ContextNoteStore& store) -> boost::asio::awaitable<WriteResult> {
        const auto stored = ContextNoteRules::normalizedText(text);
        switch (co_await store.updateNoteText(id, std::move(text))) {
        case NoteTextChange::changed:
            if (stored)
                showStoredText(id, *stored);
            co_return WriteResult::done;
        case NoteTextChange::unchanged:
            co_return WriteResult::unchanged;
        case NoteTextChange::noteGone:
            co_return WriteResult::noteGone;
        }
        co_return WriteResult::failed;
    };
    co_return co_await write(change);
}

void ContextNotesModel::showStoredText(std::int64_t id, const std::string& text)
{
    auto notes = notes_;
    if (const auto note = std::ranges::find(notes, id, &ContextNoteRecord::id); note != notes.end())
        note->text = text;
    setNotes(std::move(notes));
}

boost::asio::awaitable<ContextNotesModel::WriteResult> ContextNotesModel::deleteNote(std::int64_t id)
{
    auto remove = [id](ContextNoteStore& store) -> boost::asio::awaitable<WriteResult> {
        co_return co_await store.deleteNote(id) ? WriteResult::done : WriteResult::unchanged;
    };
    co_return co_await write(remove);
}

} // namespace quorvel
