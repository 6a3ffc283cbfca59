#pragma once

#include <array>
#include <string>

#include "ContextCore/Records/ContextFlagSnapshot.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// One flag the user set on a context or a session, as read back for the models.
struct ContextFlagEntry {
    enum class Kind { context, session };

    Kind kind = Kind::context;
    std::string reason; // cleaned when stored; may be empty
    Date flaggedAt;
    ContextFlagSnapshot snapshot;

    // A row of ContextFlagSQL::recent or ContextFlagSQL::flaggedIn: kind, id, reason,
    // flagged_at, snapshot. The id is not kept.
    static ContextFlagEntry fromRow(const SQLiteConnection::Row& row);

    friend bool operator==(const ContextFlagEntry&, const ContextFlagEntry&) = default;
};

constexpr auto rawValueTable(ContextFlagEntry::Kind)
{
    return std::to_array<RawValueCase<ContextFlagEntry::Kind>>({
        { ContextFlagEntry::Kind::context, "context" },
        { ContextFlagEntry::Kind::session, "session" },
    });
}

} // namespace quorvel
