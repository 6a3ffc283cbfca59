#include "QuorvelMCP/ContextTools.hpp"

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/MCPClientName.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

// add_context_note, list_context_notes, update_context_note and delete_context_note. Notes the
// user wrote and notes agents left are the same records; an agent's carries the client's name.

namespace quorvel {
namespace {

// "text", normalised: required, not blank, at most ContextNoteRules::maxLength characters.
std::string noteText(const Json& arguments)
{
    const auto text = ToolArguments::textArgument(arguments, "text");
    if (!text)
        throw ToolError("text is required.");
    auto normalized = ContextNoteRules::normalizedText(*text);
    if (!normalized)
        throw ToolError("text is empty.");
    if (!ContextNoteRules::isWithinMaxLength(*normalized))
        throw ToolError("text can be at most " + std::to_string(ContextNoteRules::maxLength)
            + " characters. Shorten it and try again.");
    return *normalized;
}

ContextNoteRecord existingNote(ContextStore& store, std::int64_t id)
{
    auto note = store.note(id);
    if (!note)
        throw ToolError("Note " + std::to_string(id) + " was not found.");
    return *note;
}

} // namespace

std::vector<NoteItem> ContextTools::noteItems(const std::vector<ContextNoteRecord>& notes)
{
    const auto calendar = ResultText::checkCalendar();
    std::vector<NoteItem> items;
    items.reserve(notes.size());
    for (const auto& note : notes)
        items.push_back({ note.id, note.contextID, note.text, note.agent ? "agent" : "user", note.agent,
            ResultText::dateTime(note.createdAt, calendar) });
    return items;
}

NoteItem ContextTools::addNote(const Json& arguments) const
{
    const auto text = noteText(arguments);
    const auto store = this->store();
    const auto context = resolvedRecord(ToolArguments::requiredIntegerArgument(arguments, "context_id"), *store);
    const auto note = store->addNote(context.id, text, environment_.now(), environment_.clientName->agent());
    if (!note)
        throw ToolError("Context " + std::to_string(context.id) + " was not found.");
    return noteItems({ *note }).front();
}

NoteList ContextTools::listNotes(const Json& arguments) const
{
    const auto limit = ToolArguments::limitArgument(arguments, 50);
    const auto store = this->store();
    const auto context = resolvedRecord(ToolArguments::requiredIntegerArgument(arguments, "context_id"), *store);
    const auto page = store->recentNotes(context.id, limit);
    return { context.id, noteItems(page.notes), page.total };
}

NoteItem ContextTools::updateNote(const Json& arguments) const
{
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "note_id");
    const auto text = noteText(arguments);
    const auto store = this->store();
    existingNote(*store, id);
    store->updateNoteText(id, text);
    // What is stored now, a change made in between included.
    return noteItems({ existingNote(*store, id) }).front();
}

DeletedNote ContextTools::deleteNote(const Json& arguments) const
{
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "note_id");
    const auto store = this->store();
    const auto note = existingNote(*store, id);
    if (!store->deleteNote(id))
        throw ToolError("Note " + std::to_string(id) + " was not found.");
    return { id, note.contextID, true };
}

} // namespace quorvel
