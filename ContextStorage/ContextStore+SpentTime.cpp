#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/IdList.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

struct ActivityTimes {
    std::int64_t id = 0;
    std::int64_t contextID = 0;
    Date start;
    Date end;
};

} // namespace

ContextStore::SpentSeconds ContextStore::spentSeconds(
    const std::set<std::int64_t>& contextIDs, const SpentTimeCache& cache)
{
    if (contextIDs.empty())
        return {};
    const auto lock = locked();
    DaySnapshot snapshot;
    fillAnalysisState(snapshot, Date::distantPast(), Date::distantFuture());

    const auto rows = connection().query(
        "SELECT id, context_id, start_at, end_at FROM activities WHERE context_id IN " + IdList::sqlList(contextIDs), {},
        [](const Row& row) { return ActivityTimes { row.int64(0), row.int64(1), row.date(2), row.date(3) }; });

    SpentSeconds result;
    for (const ActivityTimes& row : rows) {
        const auto cached = cache.find(row.id);
        if (cached != cache.end() && cached->second.canReuse(row.contextID, row.start, row.end)) {
            result.cache.insert_or_assign(row.id, cached->second);
            continue;
        }
        const DateInterval range = ContextSpentTime::frameRange(row.start, row.end);
        result.cache.insert_or_assign(row.id,
            ContextSpentTime::Activity::measured(
                row.contextID, row.start, row.end, frameTimes(range.start, range.end), snapshot.latestFrame));
    }

    std::vector<ProvisionalPiece> pieces;
    if (const auto window = ContextSpentTime::frameWindow(snapshot.analyzedUntil, snapshot.latestFrame)) {
        pieces = ContextSpentTime::provisionalPieces(snapshot.judgments, snapshot.analyzedUntil, snapshot.latestFrame,
            frameTimes(window->start, window->end));
    }

    std::vector<ContextSpentTime::Activity> measured;
    measured.reserve(result.cache.size());
    for (const auto& [id, activity] : result.cache)
        measured.push_back(activity);
    result.totals = ContextSpentTime::totals(contextIDs, measured, pieces);
    return result;
}

} // namespace quorvel
