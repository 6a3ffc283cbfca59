#include "ContextCore/Records/ContextFlagEntry.hpp"

namespace quorvel {

ContextFlagEntry ContextFlagEntry::fromRow(const SQLiteConnection::Row& row)
{
    return {
        .kind = row.string(0) == rawValue(Kind::context) ? Kind::context : Kind::session,
        .reason = row.string(2),
        .flaggedAt = row.date(3),
        .snapshot = ContextFlagSnapshot::decode(row.string(4)),
    };
}

} // namespace quorvel
