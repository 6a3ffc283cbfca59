#include "ContextCore/Records/ActivityRecord.hpp"

#include "ContextCore/Database/SQLiteValues.hpp"

namespace quorvel {

ActivityRecord ActivityRecord::fromRow(const SQLiteConnection::Row& row)
{
    return {
        row.int64(0),
        row.date(1),
        row.date(2),
        row.string(3),
        row.string(4),
        SQLiteValues::textsOfJsonArray(row.string(5)),
        row.optionalInt64(6),
        row.optionalInt64(7),
        row.string(8),
    };
}

} // namespace quorvel
