#pragma once

#include <cstdint>
#include <optional>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One quick judgment reduced to its time and the context it chose (nothing for none).
struct QuickJudgmentPoint {
    Date time;
    std::optional<std::int64_t> contextID;

    // Reads (judged_at, context_id); a NULL context is none.
    static QuickJudgmentPoint fromRow(const SQLiteConnection::Row& row);

    friend bool operator==(const QuickJudgmentPoint&, const QuickJudgmentPoint&) = default;
};

} // namespace quorvel
