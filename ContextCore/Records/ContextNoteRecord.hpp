#pragma once

#include "Foundation/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// One note on one context: a row of the store's table context_notes.
struct ContextNoteRecord {
    std::int64_t id = 0; // the row id, the note's identity
    std::int64_t contextID = 0;
    // Markdown-lite text, stored normalised (ContextNoteRules::normalizedText): never empty and
    // never starting or ending with white space.
    std::string text;
    Date createdAt;
    // The name of the MCP client that wrote the note (ContextNoteRules::agentName); absent, never
    // empty, for a note the user wrote in the app or on the phone.
    std::optional<std::string> agent;

    friend bool operator==(const ContextNoteRecord&, const ContextNoteRecord&) = default;
};

} // namespace quorvel
