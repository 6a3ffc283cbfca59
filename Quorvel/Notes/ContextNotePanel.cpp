#include "Quorvel/Notes/ContextNotePanel.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Notes/ContextNoteRules.hpp"

namespace quorvel {

namespace {

constexpr const char* saveFailedKey = "noteSaveFailed";
constexpr const char* deleteFailedKey = "noteDeleteFailed";

} // namespace

std::shared_ptr<ContextNotePanel> ContextNotePanel::make(Environment environment)
{
    return std::shared_ptr<ContextNotePanel>(new ContextNotePanel(std::move(environment)));
}

ContextNotePanel::ContextNotePanel(Environment environment)
    : environment_(std::move(environment))
{
}

void ContextNotePanel::setNotes(std::vector<ContextNoteRecord> notes)
{
    if (notes == notes_)
        return;
    notes_ = std::move(notes);
    listeners_.notify(Change::notes);
    if (failure_ && std::ranges::find(notes_, failure_->noteID, &ContextNoteRecord::id) == notes_.end())
        setFailure(std::nullopt);
}

std::string ContextNotePanel::stamp(const ContextNoteRecord& note) const
{
    return ContextNoteRules::stamp(note.createdAt, environment_.now(), environment_.calendar(), environment_.language());
}

void ContextNotePanel::pointerEntered(std::int64_t noteID)
{
    if (hoveredNote_ == noteID)
        return;
    hoveredNote_ = noteID;
    listeners_.notify(Change::hover);
}

void ContextNotePanel::pointerLeft(std::int64_t noteID)
{
    if (hoveredNote_ != noteID)
        return;
    hoveredNote_.reset();
    listeners_.notify(Change::hover);
}

double ContextNotePanel::moreActionsOpacity(std::int64_t noteID) const
{
    return hoveredNote_ == noteID && editingNote_ != noteID ? 1 : 0;
}

void ContextNotePanel::setEditText(std::string text)
{
    if (text == editText_)
        return;
    editText_ = std::move(text);
    listeners_.notify(Change::editText);
    setFailure(std::nullopt);
}

void ContextNotePanel::edit(std::int64_t noteID)
{
    environment_.trackClick(UsageEvent::Control::inspectorNoteEdit);
    const auto note = std::ranges::find(notes_, noteID, &ContextNoteRecord::id);
    if (note == notes_.end())
        return;
    // The stored text again, also on the note already being edited.
    if (note->text != editText_) {
        editText_ = note->text;
        listeners_.notify(Change::editText);
    }
    setEditingNote(noteID);
    setFailure(std::nullopt);
}

void ContextNotePanel::resumeEditing(std::int64_t noteID, std::string text)
{
    if (std::ranges::find(notes_, noteID, &ContextNoteRecord::id) == notes_.end())
        return;
    setEditText(std::move(text));
    setEditingNote(noteID);
    setFailure(std::nullopt);
}

void ContextNotePanel::endEditing()
{
    setEditingNote(std::nullopt);
    setFailure(std::nullopt);
}

void ContextNotePanel::setEditingNote(std::optional<std::int64_t> noteID)
{
    if (noteID == editingNote_)
        return;
    editingNote_ = noteID;
    listeners_.notify(Change::editing);
    if (!editingNote_ && focus_ == ContextNoteField::edit)
        setFocus(std::nullopt);
}

bool ContextNotePanel::canSave() const
{
    return ContextNoteRules::normalizedText(editText_).has_value();
}

void ContextNotePanel::save()
{
    auto text = ContextNoteRules::normalizedText(editText_);
    if (!editingNote_ || !text || !actions_.save)
        return;
    setFailure(std::nullopt);
    boost::asio::co_spawn(environment_.executor,
        [self = shared_from_this(), noteID = *editingNote_, text = std::move(*text)]() mutable {
            return self->saving(noteID, std::move(text));
        },
        boost::asio::detached);
}

boost::asio::awaitable<void> ContextNotePanel::saving(std::int64_t noteID, std::string text)
{
    const WriteResult result = co_await actions_.save(noteID, std::move(text));
    if (editingNote_ != noteID)
        co_return; // the editing ended or moved on meanwhile
    if (result == WriteResult::failed)
        setFailure(Failure { noteID, saveFailedKey });
    else
        setEditingNote(std::nullopt);
}

void ContextNotePanel::remove(std::int64_t noteID)
{
    if (editingNote_ == noteID)
        setEditingNote(std::nullopt);
    setFailure(std::nullopt);
    if (!actions_.remove)
        return;
    boost::asio::co_spawn(environment_.executor,
        [self = shared_from_this(), noteID] { return self->removing(noteID); }, boost::asio::detached);
}

boost::asio::awaitable<void> ContextNotePanel::removing(std::int64_t noteID)
{
    const WriteResult result = co_await actions_.remove(noteID);
    if (result == WriteResult::failed)
        setFailure(Failure { noteID, deleteFailedKey });
}

void ContextNotePanel::setFailure(std::optional<Failure> failure)
{
    if (failure == failure_)
        return;
    failure_ = std::move(failure);
    listeners_.notify(Change::failure);
}

void ContextNotePanel::setDraft(std::string draft)
{
    if (draft == draft_)
        return;
    draft_ = std::move(draft);
    listeners_.notify(Change::draft);
    setSendFailed(false);
}

void ContextNotePanel::setSendFailed(bool failed)
{
    if (failed == sendFailed_)
        return;
    sendFailed_ = failed;
    listeners_.notify(Change::sendFailure);
}

bool ContextNotePanel::draftHasText() const
{
    return ContextNoteRules::normalizedText(draft_).has_value();
}

void ContextNotePanel::send()
{
    if (auto text = ContextNoteRules::normalizedText(draft_); text && actions_.send)
        actions_.send(std::move(*text));
}

void ContextNotePanel::setFocus(std::optional<ContextNoteField> focus)
{
    if (focus == focus_)
        return;
    focus_ = focus;
    listeners_.notify(Change::focus);
}

} // namespace quorvel
