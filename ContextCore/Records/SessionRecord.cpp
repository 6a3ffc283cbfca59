#include "ContextCore/Records/SessionRecord.hpp"

namespace quorvel {

SessionRecord SessionRecord::fromRow(const SQLiteConnection::Row& row)
{
    return { row.int64(0), row.int64(1), row.string(2), row.string(3), row.date(4), row.date(5) };
}

} // namespace quorvel
