#include "ContextCore/Quick/QuickJudgmentPoint.hpp"

namespace quorvel {

QuickJudgmentPoint QuickJudgmentPoint::fromRow(const SQLiteConnection::Row& row)
{
    return { row.date(0), row.optionalInt64(1) };
}

} // namespace quorvel
