#include <algorithm>

#include "ContextCore/Analysis/CurrentContextCorrection.hpp"
#include "ContextCore/Quick/QuickTrigger.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/WorkFrameFilter.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Value = SQLiteConnection::Value;

// The history a screen judgment is shown, and how far before it judgments are read.
constexpr double flowWindow = 1800;
constexpr double flowJudgmentLead = 60;
constexpr std::int64_t flowActivityLimit = 5;

void appendOnce(std::vector<std::string>& texts, std::optional<std::string> text)
{
    if (text && std::find(texts.begin(), texts.end(), *text) == texts.end())
        texts.push_back(std::move(*text));
}

} // namespace

ContextStore::InsertedJudgment ContextStore::insertQuickJudgment(Date at, std::optional<std::int64_t> appID,
    std::optional<std::int64_t> hostID, std::optional<std::int64_t> contextID, bool returnable)
{
    const auto lock = locked();
    Date stamped = at;
    if (const auto newest = queryDate("SELECT MAX(judged_at) FROM quick_judgments")) {
        const double behind = newest->secondsSince1970() - static_cast<double>(SQLiteValues::wholeSeconds(at));
        if (behind >= 0 && behind <= judgmentStampTolerance)
            stamped = Date(newest->secondsSince1970() + 1);
    }

    if (const auto current = currentContextID(); current && current != contextID)
        raiseLastActivity(*current, lastFrameTime(stamped).value_or(stamped));

    SQLiteConnection& db = connection();
    db.run("INSERT INTO quick_judgments (judged_at, app_id, host_id, context_id, returnable) VALUES (?, ?, ?, ?, ?)",
        { SQLiteValues::seconds(stamped), SQLiteValues::optionalInt64(appID), SQLiteValues::optionalInt64(hostID),
            SQLiteValues::optionalInt64(contextID), SQLiteValues::flag(returnable) });
    return { stamped, db.lastInsertRowID() };
}

void ContextStore::correctCurrentContext(
    const std::vector<AnalyzedActivity>& activities, std::int64_t batchID, Date coveredEnd)
{
    const auto lock = locked();
    const auto latest = latestQuickJudgment();
    if (!latest)
        return;
    const auto frameNow = latestUserFrame(std::nullopt);
    if (!frameNow)
        return;
    const auto frameAtEnd = latestUserFrame(coveredEnd);
    if (!frameAtEnd)
        return;

    const AnalyzedActivity* last = nullptr;
    for (const AnalyzedActivity& activity : activities) {
        if (activity.start <= frameAtEnd->capturedAt && (!last || last->start < activity.start))
            last = &activity;
    }
    if (!last || !last->contextID)
        return;
    const std::int64_t target = *last->contextID;

    const bool isNewestBatch = !hasRow("SELECT 1 FROM activities WHERE batch_id != ? AND start_at > ? LIMIT 1",
        { batchID, SQLiteValues::seconds(coveredEnd) });
    const auto state = statusState(target);
    const bool isClosed = state && state->isClosed;
    std::optional<std::int64_t> judgedContext;
    if (latest->contextID) {
        if (const auto record = resolvedContext(*latest->contextID))
            judgedContext = record->id;
    }
    const auto sameScreen
        = [&](const FrameSample& frame) { return frame.appID == latest->appID && frame.hostID == latest->hostID; };
    const bool isSameScreen = sameScreen(*frameNow) && sameScreen(*frameAtEnd);

    const auto corrected = CurrentContextCorrection::target(target, isClosed, frameAtEnd->capturedAt,
        CurrentContextCorrection::LatestJudgment { latest->judgedAt, judgedContext }, isNewestBatch, isSameScreen);
    if (!corrected)
        return;
    insertQuickJudgment(frameAtEnd->capturedAt, latest->appID, latest->hostID, *corrected, true);
    raiseLastActivity(*corrected, frameAtEnd->capturedAt);
    refreshStatuses();
}

std::optional<ContextStore::FrameSample> ContextStore::latestUserFrame(std::optional<Date> atOrBefore)
{
    const auto lock = locked();
    std::string sql = "SELECT f.captured_at, f.app_id, (SELECT fh.host_id FROM frame_hosts fh JOIN hosts h ON h.id = "
                      "fh.host_id WHERE fh.frame_id = f.id ORDER BY h.name LIMIT 1)\n"
                      "FROM frames f JOIN apps a ON a.id = f.app_id\nWHERE "
        + std::string(WorkFrameFilter::condition);
    std::vector<Value> values = WorkFrameFilter::values();
    if (atOrBefore) {
        sql += " AND f.captured_at <= ?";
        values.push_back(SQLiteValues::seconds(*atOrBefore));
    }
    sql += " ORDER BY f.captured_at DESC, f.id DESC LIMIT 1";
    const auto frames = connection().query(sql, values, [](const Row& row) {
        return FrameSample { row.date(0), row.optionalInt64(1), row.optionalInt64(2) };
    });
    if (frames.empty())
        return std::nullopt;
    return frames.front();
}

QuickFlow ContextStore::quickFlow(Date now, double captureInterval)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    const Value end = SQLiteValues::seconds(now);

    struct FrameRow {
        QuickFlow::Frame frame;
        std::optional<std::string> bundleID;
    };
    const auto frameRows
        = db.query("SELECT f.captured_at, a.name, a.bundle_id,\n"
                   "    (SELECT h.name FROM frame_hosts fh JOIN hosts h ON h.id = fh.host_id WHERE fh.frame_id = f.id "
                   "ORDER BY h.name LIMIT 1),\n"
                   "    w.title\n"
                   "FROM frames f LEFT JOIN apps a ON a.id = f.app_id LEFT JOIN frame_windows w ON w.frame_id = f.id\n"
                   "WHERE f.captured_at >= ? AND f.captured_at < ? ORDER BY f.captured_at, f.id",
            { SQLiteValues::seconds(now.adding(-flowWindow)), end }, [](const Row& row) {
                auto bundleID = row.optionalString(2);
                auto app = row.optionalString(1);
                if (!app)
                    app = bundleID;
                return FrameRow { { row.date(0), std::move(app), row.optionalString(3), row.optionalString(4) },
                    std::move(bundleID) };
            });
    std::vector<QuickFlow::Frame> frames;
    for (const FrameRow& row : frameRows) {
        if (!QuickTrigger::isAppBundleID(row.bundleID))
            frames.push_back(row.frame);
    }

    const auto judgments = db.query("SELECT q.judged_at, c.name FROM quick_judgments q LEFT JOIN contexts c ON c.id = "
                                    "q.context_id\n"
                                    "WHERE q.judged_at >= ? AND q.judged_at < ? ORDER BY q.judged_at, q.id",
        { SQLiteValues::seconds(now.adding(-flowWindow - flowJudgmentLead)), end }, [](const Row& row) {
            return QuickFlow::Judgment { row.date(0), row.optionalString(1) };
        });

    const auto activities = db.query("SELECT start_at, end_at, app, text FROM activities\n"
                                     "WHERE end_at >= ? AND end_at <= ? ORDER BY end_at DESC, id DESC LIMIT ?",
        { SQLiteValues::seconds(now.adding(-flowWindow)), end, flowActivityLimit }, [](const Row& row) {
            return QuickFlow::RecordedActivity { row.date(0), row.date(1), row.string(2), row.string(3) };
        });

    return QuickFlow::build(now, frames, judgments, activities, AppCalendar::current("en_US"), captureInterval);
}

std::optional<ContextRecord> ContextStore::correctedContext(
    const std::optional<std::string>& bundleID, const std::optional<std::string>& host)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    // The row id of the name (nothing inside for no name); nothing at all when the name has no row.
    using RowID = std::optional<std::int64_t>;
    const auto idOf = [&](std::string_view sql, const std::optional<std::string>& name) -> std::optional<RowID> {
        if (!name)
            return RowID();
        const auto ids = db.query(sql, { *name }, [](const Row& row) { return row.int64(0); });
        if (ids.empty())
            return std::nullopt;
        return RowID(ids.front());
    };
    const auto app = idOf("SELECT id FROM apps WHERE bundle_id = ?", bundleID);
    if (!app)
        return std::nullopt;
    const auto hostValue = idOf("SELECT id FROM hosts WHERE name = ?", host);
    if (!hostValue)
        return std::nullopt;

    const auto contexts = db.query("SELECT context_id FROM quick_judgments\n"
                                   "WHERE app_id IS ? AND host_id IS ? AND context_id IS NOT NULL AND corrected_from "
                                   "IS NOT NULL\n"
                                   "ORDER BY judged_at DESC, id DESC LIMIT 1",
        { SQLiteValues::optionalInt64(*app), SQLiteValues::optionalInt64(*hostValue) },
        [](const Row& row) { return row.int64(0); });
    if (contexts.empty())
        return std::nullopt;
    return resolvedContext(contexts.front());
}

std::optional<std::string> ContextStore::siteDomain(const std::string& host)
{
    const auto lock = locked();
    const auto domains
        = connection().query("SELECT s.domain FROM hosts h JOIN sites s ON s.id = h.site_id WHERE h.name = ?", { host },
            [](const Row& row) { return row.string(0); });
    if (domains.empty())
        return std::nullopt;
    return domains.front();
}

ContextStore::JudgedAppsAndSites ContextStore::judgedAppsAndSites(
    Date from, Date to, const std::optional<std::vector<std::int64_t>>& contextIDs)
{
    if (contextIDs && contextIDs->empty())
        return {};
    const auto lock = locked();
    std::string sql = "SELECT DISTINCT COALESCE(a.name, a.bundle_id), s.domain FROM quick_judgments j\n"
                      "LEFT JOIN apps a ON a.id = j.app_id\n"
                      "LEFT JOIN hosts h ON h.id = j.host_id\n"
                      "LEFT JOIN sites s ON s.id = h.site_id\n"
                      "WHERE j.judged_at >= ? AND j.judged_at < ?";
    std::vector<Value> values { SQLiteValues::seconds(from), SQLiteValues::seconds(to) };
    if (contextIDs) {
        sql += " AND j.context_id IN (";
        for (std::size_t index = 0; index < contextIDs->size(); ++index) {
            sql += index == 0 ? "?" : ", ?";
            values.emplace_back((*contextIDs)[index]);
        }
        sql += ")";
    }
    auto rows = connection().query(
        sql, values, [](const Row& row) { return std::pair(row.optionalString(0), row.optionalString(1)); });
    JudgedAppsAndSites result;
    for (auto& [app, site] : rows) {
        appendOnce(result.apps, std::move(app));
        appendOnce(result.sites, std::move(site));
    }
    return result;
}

} // namespace quorvel
