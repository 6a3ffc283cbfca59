#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of `sessions`: a contiguous stretch of one context's work.
struct SessionRecord {
    std::int64_t id = 0;
    std::int64_t contextID = 0;
    std::string name;
    std::string boundaryReason; // why a new session began here
    Date start;
    Date end;

    // The columns a session query selects for fromRow, in order, to be followed by
    // " FROM sessions" and the query's own conditions.
    static constexpr std::string_view columns = "id, context_id, name, boundary_reason, start_at, end_at";

    static SessionRecord fromRow(const SQLiteConnection::Row& row);

    friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

} // namespace quorvel
