#include "QuorvelMCP/ContextTools.hpp"

#include "QuorvelMCP/ResultText.hpp"

// add_context_note, list_context_notes, update_context_note and delete_context_note. Notes the
// user wrote and notes agents left are the same records; an agent's carries the client's name.

namespace quorvel {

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

NoteItem ContextTools::addNote(const Json&) const { unavailable(MCPTool::addContextNote); }

NoteList ContextTools::listNotes(const Json&) const { unavailable(MCPTool::listContextNotes); }

NoteItem ContextTools::updateNote(const Json&) const { unavailable(MCPTool::updateContextNote); }

DeletedNote ContextTools::deleteNote(const Json&) const { unavailable(MCPTool::deleteContextNote); }

} // namespace quorvel
