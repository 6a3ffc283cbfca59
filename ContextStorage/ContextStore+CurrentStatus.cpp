#include <map>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

constexpr std::int64_t streakPageSize = 200;

struct JudgmentRow {
    Date judgedAt;
    std::optional<std::int64_t> contextID;
};

} // namespace

ContextStore::CurrentContextStatus ContextStore::currentContextStatus()
{
    const auto lock = locked();
    CurrentContextStatus status;
    if (const auto latest = latestQuickJudgment()) {
        if (latest->contextID)
            status.context = resolvedContext(*latest->contextID);
        status.judgedAt = latest->judgedAt;
        status.isUnassigned = !latest->contextID;
    }
    status.unproductive = unproductiveStreak();
    return status;
}

std::optional<NudgeWindowPolicy::Streak> ContextStore::unproductiveStreak()
{
    const auto lock = locked();
    // Per stored context id: whether it resolves to an unproductive context.
    std::map<std::int64_t, bool> isUnproductive;
    const auto unproductive = [&](std::int64_t contextID) {
        const auto [entry, isNew] = isUnproductive.try_emplace(contextID, false);
        if (isNew) {
            const auto record = resolvedContext(contextID);
            entry->second = record && record->productivity == ContextProductivity::unproductive;
        }
        return entry->second;
    };

    std::optional<Date> start;
    for (std::int64_t offset = 0;; offset += streakPageSize) {
        const auto page = connection().query(
            "SELECT judged_at, context_id FROM quick_judgments ORDER BY judged_at DESC, id DESC LIMIT ? OFFSET ?",
            { streakPageSize, offset },
            [](const Row& row) { return JudgmentRow { SQLiteValues::date(row.int64(0)), row.optionalInt64(1) }; });
        bool isBroken = false;
        for (const JudgmentRow& judgment : page) {
            if (!judgment.contextID || !unproductive(*judgment.contextID)) {
                isBroken = true;
                break;
            }
            start = judgment.judgedAt;
        }
        if (isBroken || static_cast<std::int64_t>(page.size()) < streakPageSize)
            break;
    }
    if (!start)
        return std::nullopt;
    return NudgeWindowPolicy::Streak { *start, recordedDuration(*start) };
}

} // namespace quorvel
