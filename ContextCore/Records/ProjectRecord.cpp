#include "ContextCore/Records/ProjectRecord.hpp"

namespace quorvel {

ProjectRecord ProjectRecord::fromRow(const SQLiteConnection::Row& row)
{
    return { row.int64(0), row.string(1), row.string(2), row.string(3), row.string(4), row.int64(5) != 0 };
}

std::string ProjectCorrection::promptLine() const
{
    return contextName + ": " + from.value_or("none") + " → " + to.value_or("none");
}

} // namespace quorvel
