#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Json.hpp"

namespace quorvel {

// The result records of the note tools.

// One note: written by an agent when it carries the agent's name, else by the user.
struct NoteItem {
    std::int64_t id = 0;
    std::int64_t contextId = 0;
    std::string text;
    std::string author; // "agent" or "user"
    std::optional<std::string> agent;
    std::string createdAt; // internet date-time text

    Json json() const;
    friend bool operator==(const NoteItem&, const NoteItem&) = default;
};

// list_context_notes: the newest notes up to the limit, oldest of them first, and how many the
// context has in all.
struct NoteList {
    std::int64_t contextId = 0;
    std::vector<NoteItem> notes;
    std::int64_t total = 0;

    Json json() const;
};

// delete_context_note.
struct DeletedNote {
    std::int64_t id = 0;
    std::int64_t contextId = 0;
    bool deleted = true;

    Json json() const;
};

} // namespace quorvel
