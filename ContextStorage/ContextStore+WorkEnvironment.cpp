#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/WorkFrameFilter.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

constexpr std::string_view environmentHead = "SELECT a.bundle_id, w.title FROM frames f\n"
                                             "JOIN apps a ON a.id = f.app_id\n"
                                             "LEFT JOIN frame_windows w ON w.frame_id = f.id\n"
                                             "WHERE ";

// The last piece of a bundle identifier split at "." (empty pieces dropped); "" when none.
std::string lastPiece(std::string_view bundleID)
{
    while (!bundleID.empty() && bundleID.back() == '.')
        bundleID.remove_suffix(1);
    const std::size_t dot = bundleID.rfind('.');
    return std::string(dot == std::string_view::npos ? bundleID : bundleID.substr(dot + 1));
}

struct JudgmentRow {
    WorkEnvironmentSource::Judgment judgment;
    std::optional<std::int64_t> appID;
    std::optional<std::int64_t> hostID;
};

} // namespace

std::optional<WorkEnvironment> ContextStore::workEnvironment(std::int64_t contextID)
{
    const auto lock = locked();
    const auto record = resolvedContext(contextID);
    if (!record)
        return std::nullopt;
    const std::int64_t id = record->id;
    SQLiteConnection& db = connection();

    const auto judgments
        = db.query("SELECT q.judged_at, q.returnable, q.app_id, q.host_id,\n"
                   "    (SELECT MIN(n.judged_at) FROM quick_judgments n WHERE n.judged_at > q.judged_at),\n"
                   "    (SELECT MIN(n.judged_at) FROM quick_judgments n\n"
                   "     WHERE n.judged_at > q.judged_at AND (n.returnable = 1 OR n.context_id IS NOT q.context_id))\n"
                   "FROM quick_judgments q WHERE q.context_id = ?\n"
                   "ORDER BY q.returnable DESC, q.judged_at DESC, q.id DESC LIMIT 1",
            { id }, [](const Row& row) {
                return JudgmentRow {
                    { row.date(0), row.int64(1) != 0, SQLiteValues::optionalDate(row, 4),
                        SQLiteValues::optionalDate(row, 5) },
                    row.optionalInt64(2),
                    row.optionalInt64(3),
                };
            });
    std::optional<JudgmentRow> judgment;
    if (!judgments.empty())
        judgment = judgments.front();

    const auto spans = db.query("SELECT start_at, end_at FROM activities WHERE context_id = ? ORDER BY end_at DESC",
        { id }, [](const Row& row) {
            return TimeSpan { row.date(0), row.date(1) };
        });

    const auto exclusions
        = db.query("SELECT q.judged_at, (SELECT MIN(n.judged_at) FROM quick_judgments n WHERE n.judged_at > "
                   "q.judged_at), q.app_id\n"
                   "FROM quick_judgments q WHERE q.context_id = ? AND q.returnable = 0 AND q.app_id IS NOT NULL",
            { id }, [](const Row& row) {
                const Date end = SQLiteValues::optionalDate(row, 1).value_or(Date::distantFuture());
                return WorkEnvironmentSource::Exclusion { { row.date(0), end }, row.int64(2) };
            });

    const auto lastActivityEnd = queryDate("SELECT MAX(end_at) FROM activities");

    const auto returnActivities = db.query(
        "SELECT a.start_at, a.end_at, a.app FROM contexts c JOIN activities a ON a.id = c.return_activity_id\n"
        "WHERE c.id = ? AND a.context_id = c.id",
        { id }, [](const Row& row) {
            return WorkEnvironmentSource::ReturnActivity { { row.date(0), row.date(1) }, row.string(2) };
        });
    std::optional<WorkEnvironmentSource::ReturnActivity> returnActivity;
    if (!returnActivities.empty())
        returnActivity = returnActivities.front();

    std::optional<WorkEnvironmentSource::Judgment> judged;
    std::optional<std::int64_t> judgmentAppID;
    std::optional<std::int64_t> judgmentHostID;
    if (judgment) {
        judged = judgment->judgment;
        judgmentAppID = judgment->appID;
        judgmentHostID = judgment->hostID;
    }
    return WorkEnvironmentSource::select(
        judged, lastActivityEnd, returnActivity, spans, exclusions,
        [this](const TimeSpan& span) { return workFrames(span); },
        [&](const WorkEnvironmentSource& source) { return environment(source, judgmentAppID, judgmentHostID); });
}

std::vector<WorkEnvironmentSource::Frame> ContextStore::workFrames(const TimeSpan& span)
{
    const auto lock = locked();
    const std::string sql = "SELECT f.id, f.captured_at, f.app_id, a.name, a.bundle_id FROM frames f "
                            "JOIN apps a ON a.id = f.app_id\nWHERE f.captured_at >= ? AND f.captured_at < ? AND "
        + std::string(WorkFrameFilter::condition) + "\nORDER BY f.captured_at, f.id";
    std::vector<SQLiteConnection::Value> values { SQLiteValues::seconds(span.start), SQLiteValues::seconds(span.end) };
    values.insert(values.end(), WorkFrameFilter::values().begin(), WorkFrameFilter::values().end());
    return connection().query(sql, values, [](const Row& row) {
        std::string name = row.optionalString(3).value_or("");
        if (name.empty())
            name = lastPiece(row.string(4));
        return WorkEnvironmentSource::Frame { row.int64(0), row.date(1), row.int64(2), std::move(name) };
    });
}

std::optional<WorkEnvironment> ContextStore::environment(const WorkEnvironmentSource& source,
    std::optional<std::int64_t> judgmentAppID, std::optional<std::int64_t> judgmentHostID)
{
    const auto lock = locked();
    std::string sql(environmentHead);
    std::vector<SQLiteConnection::Value> values;
    std::optional<std::int64_t> siteHostID;

    if (const auto* judged = std::get_if<WorkEnvironmentSource::Judged>(&source.value())) {
        sql += "f.captured_at >= ? AND " + std::string(WorkFrameFilter::condition);
        values.push_back(SQLiteValues::seconds(judged->start));
        values.insert(values.end(), WorkFrameFilter::values().begin(), WorkFrameFilter::values().end());
        if (judged->end) {
            sql += " AND f.captured_at < ?";
            values.push_back(SQLiteValues::seconds(*judged->end));
        }
        if (judgmentAppID) {
            sql += " AND f.app_id = ?";
            values.emplace_back(*judgmentAppID);
        }
        siteHostID = judgmentHostID;
    } else {
        const auto& activity = std::get<WorkEnvironmentSource::Activity>(source.value());
        const auto hosts = connection().query("SELECT h.id FROM frame_hosts fh JOIN hosts h ON h.id = fh.host_id "
                                              "WHERE fh.frame_id = ? ORDER BY h.name LIMIT 1",
            { activity.frameID }, [](const Row& row) { return row.int64(0); });
        if (!hosts.empty())
            siteHostID = hosts.front();
        sql += "f.id = ?";
        values.emplace_back(activity.frameID);
    }
    sql += " ORDER BY f.captured_at DESC, f.id DESC LIMIT 1";

    const auto rows = connection().query(
        sql, values, [](const Row& row) { return std::pair(row.string(0), row.optionalString(1)); });
    if (rows.empty())
        return std::nullopt;
    WorkEnvironment environment { rows.front().first, rows.front().second, std::nullopt };
    if (siteHostID)
        environment.site = site(*siteHostID);
    return environment;
}

std::optional<WorkEnvironment::Site> ContextStore::site(std::int64_t hostID)
{
    const auto found = hosts({ hostID });
    const auto host = found.find(hostID);
    if (host == found.end())
        return std::nullopt;
    return WorkEnvironment::Site { hostID, host->second };
}

} // namespace quorvel
