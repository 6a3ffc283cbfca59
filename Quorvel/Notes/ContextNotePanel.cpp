#include "Quorvel/Notes/ContextNotePanel.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Notes/ContextNoteRules.hpp"

namespace quorvel {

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
    // A note whose refused text waits and whose stored text changed meanwhile (through another
    // program, or a save of this one) holds a text newer than the waiting one.
    auto edits = edits_;
    for (const auto& [noteID, text] : edits_.refused) {
        const auto before = std::ranges::find(notes_, noteID, &ContextNoteRecord::id);
        const auto after = std::ranges::find(notes, noteID, &ContextNoteRecord::id);
        if (before != notes_.end() && after != notes.end() && before->text != after->text)
            edits.overtaken[noteID] = after->text;
    }
    notes_ = std::move(notes);
    listeners_.notify(Change::notes);
    setEdits(std::move(edits));
    if (deleteFailure_ && std::ranges::find(notes_, *deleteFailure_, &ContextNoteRecord::id) == notes_.end())
        setDeleteFailure(std::nullopt);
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
    return hoveredNote_ == noteID && editingNote() != noteID ? 1 : 0;
}

std::optional<std::int64_t> ContextNotePanel::editingNote() const
{
    if (!edits_.open)
        return std::nullopt;
    return edits_.open->noteID;
}

const std::string& ContextNotePanel::editText() const
{
    static const std::string none;
    return edits_.open ? edits_.open->text : none;
}

void ContextNotePanel::setEditText(std::string text)
{
    if (!edits_.open || text == edits_.open->text)
        return;
    auto edits = edits_;
    edits.open->text = std::move(text);
    edits.open->refused = false; // the line goes at the next edit
    edits.open->showsStoredText = false;
    setEdits(std::move(edits));
    setDeleteFailure(std::nullopt);
}

void ContextNotePanel::edit(std::int64_t noteID)
{
    environment_.trackClick(UsageEvent::Control::inspectorNoteEdit);
    const auto note = std::ranges::find(notes_, noteID, &ContextNoteRecord::id);
    if (note == notes_.end())
        return;
    auto edits = edits_;
    // What the store refused waits again as the editing moves on; any other unsaved text goes.
    edits.close();
    // The stored text again, also on the note already being edited, unless a refused text waits.
    edits.open = edits.takeForEditing(noteID, note->text);
    setEdits(std::move(edits));
    setDeleteFailure(std::nullopt);
    setFocus(ContextNoteField::edit);
}

bool ContextNotePanel::editorTakesFocus() const
{
    return focus_ == ContextNoteField::edit || !edits_.open || !edits_.open->refused;
}

void ContextNotePanel::endEditing()
{
    auto edits = edits_;
    edits.close();
    setEdits(std::move(edits));
    setDeleteFailure(std::nullopt);
}

void ContextNotePanel::setEdits(UnsavedNoteEdits edits)
{
    if (edits == edits_)
        return;
    const UnsavedNoteEdits before = std::exchange(edits_, std::move(edits));
    const auto noteOf = [](const UnsavedNoteEdits& state) {
        return state.open ? std::optional(state.open->noteID) : std::nullopt;
    };
    const auto refusedOf = [](const UnsavedNoteEdits& state) {
        return std::tuple(state.open && state.open->refused, state.open && state.open->joined, state.refused,
            state.overtaken);
    };
    if (noteOf(before) != noteOf(edits_)) {
        listeners_.notify(Change::editing);
        if (!edits_.open && focus_ == ContextNoteField::edit)
            setFocus(std::nullopt);
    }
    if ((before.open ? before.open->text : std::string()) != editText())
        listeners_.notify(Change::editText);
    if (refusedOf(before) != refusedOf(edits_))
        listeners_.notify(Change::failure);
    listeners_.notify(Change::edits);
}

void ContextNotePanel::keepEditsOfGoneNotes()
{
    auto edits = edits_;
    const auto unsaved = edits.keepOnly(notes_);
    setEdits(std::move(edits));
    if (unsaved.empty())
        return;
    setDraft(draftWith(unsaved, draft_));
    setDraftLine(NoteDraftLine::noteGone);
}

std::optional<std::string> ContextNotePanel::failureKey(std::int64_t noteID) const
{
    if (deleteFailure_ == noteID)
        return "noteDeleteFailed";
    const bool editing = edits_.open && edits_.open->noteID == noteID;
    if (editing && edits_.open->refused)
        return "noteSaveFailed";
    if (edits_.refused.contains(noteID))
        return edits_.overtaken.contains(noteID) ? "noteSaveKeptBeside" : "noteSaveFailed";
    if (editing && edits_.open->joined)
        return "noteSaveJoined";
    return std::nullopt;
}

bool ContextNotePanel::canSave() const
{
    return ContextNoteRules::normalizedText(editText()).has_value();
}

void ContextNotePanel::save()
{
    auto text = ContextNoteRules::normalizedText(editText());
    if (!edits_.open || !text || !actions_.save)
        return;
    const std::int64_t noteID = edits_.open->noteID;
    auto edits = edits_;
    edits.open->refused = false; // said again if the store refuses it again
    edits.open->sent.push_back(*text);
    setEdits(std::move(edits));
    setDeleteFailure(std::nullopt);
    actions_.save(noteID, std::move(*text));
}

void ContextNotePanel::remove(std::int64_t noteID)
{
    auto edits = edits_;
    edits.take(noteID);
    setEdits(std::move(edits));
    setDeleteFailure(std::nullopt);
    if (!actions_.remove)
        return;
    boost::asio::co_spawn(environment_.executor,
        [self = shared_from_this(), noteID] { return self->removing(noteID); }, boost::asio::detached);
}

boost::asio::awaitable<void> ContextNotePanel::removing(std::int64_t noteID)
{
    const WriteResult result = co_await actions_.remove(noteID);
    if (result == WriteResult::failed)
        setDeleteFailure(noteID);
}

void ContextNotePanel::setDeleteFailure(std::optional<std::int64_t> noteID)
{
    if (noteID == deleteFailure_)
        return;
    deleteFailure_ = noteID;
    listeners_.notify(Change::failure);
}

void ContextNotePanel::setDraft(std::string draft)
{
    if (draft == draft_)
        return;
    draft_ = std::move(draft);
    listeners_.notify(Change::draft);
    setDraftLine(NoteDraftLine::none);
}

void ContextNotePanel::setDraftLine(NoteDraftLine line)
{
    if (line == draftLine_)
        return;
    draftLine_ = line;
    listeners_.notify(Change::draftLine);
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
