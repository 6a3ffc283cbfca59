#include <algorithm>

#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextStorage/AppSiteCatalog.hpp"
#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;
using Transaction = SQLiteConnection::Transaction;

// A closed context that a screen judges within this long after its close opens again.
constexpr double reopenWindow = 86400;
// The previous screens of a prompt: at most this many, each this close to the next newer one.
constexpr std::int64_t judgedScreenLimit = 4;
constexpr double judgedScreenGap = 1800;

} // namespace

ContextStore::AppliedScreenJudgment ContextStore::applyScreenJudgment(const ScreenJudgment& judgment)
{
    return transaction([&](Transaction& transaction) {
        refreshStatuses();
        AppliedScreenJudgment result { .judgedAt = judgment.time };
        ScreenJudgmentRow row;
        if (!judgment.recordsJudgment) {
            row.unmovable = latestJudgmentID();
        } else {
            std::optional<std::int64_t> target;
            if (judgment.contextID) {
                if (const auto record = resolvedContext(*judgment.contextID))
                    target = record->id;
            }
            if (!target && judgment.newContext) {
                result.createdContextID = insertContextRow({
                    .id = std::nullopt,
                    .productivity = judgment.newContext->productivity,
                    .name = judgment.newContext->name,
                    .about = judgment.newContext->about,
                    .createdAt = judgment.time,
                    .promptVersion = judgment.promptVersion,
                    .isDetected = true,
                    .stage = judgment.newContext->stage,
                });
                incrementUsageCount(detectedCounter);
                target = result.createdContextID;
            }

            SQLiteConnection& db = connection();
            std::optional<std::int64_t> appID;
            std::optional<std::int64_t> hostID;
            if (judgment.bundleID)
                appID = AppSiteCatalog::appID(*judgment.bundleID, db, appName_);
            if (judgment.host)
                hostID = AppSiteCatalog::hostID(*judgment.host, db);
            const InsertedJudgment inserted
                = insertQuickJudgment(judgment.time, appID, hostID, target, judgment.returnable);

            if (target) {
                if (judgment.projectID)
                    assignProjectIfUnset(*judgment.projectID, *target);
                raiseLastActivity(*target, judgment.time);
                const auto state = statusState(*target);
                if (state && state->isClosed && state->changedAt
                    && *state->changedAt >= judgment.time.adding(-reopenWindow)) {
                    if (const auto reopened = StatusTiming::reopenedKeepingChangeTime(*state, judgment.time))
                        writeStatusState(*reopened, *target);
                }
            }
            result.judgedAt = inserted.judgedAt;
            result.contextID = target;
            row.id = inserted.id;
            if (judgment.guess)
                row.subjectSince = saveGuess(*judgment.guess, inserted.id, inserted.judgedAt);
        }
        result.contextID = applyScreenJudgmentChanges(judgment, result.createdContextID, row, result.contextID);
        transaction.markChanged();
        return result;
    });
}

std::optional<Date> ContextStore::saveGuess(const ScreenJudgment::Guess& guess, std::int64_t judgmentID, Date time)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    db.run("UPDATE quick_judgments SET guess_broad = ?, guess_narrower = ?, guess_narrowest = ?, guess_title = ?, "
           "has_subject = ?\nWHERE id = ?",
        { guess.broad, guess.narrower, guess.narrowest, SQLiteValues::optionalText(guess.title),
            SQLiteValues::flag(guess.hasSubject), judgmentID });
    if (!guess.hasSubject)
        return std::nullopt;

    std::set<std::int64_t> chainStarts;
    for (const std::int64_t id : guess.sameSubject) {
        if (id == judgmentID)
            continue;
        for (const auto& start :
            db.query("SELECT subject_since FROM quick_judgments WHERE id = ? AND guess_broad IS NOT NULL", { id },
                [](const Row& row) { return row.optionalInt64(0); })) {
            if (start)
                chainStarts.insert(*start);
        }
    }
    // Every chain of the same subject joins the earliest one.
    const std::int64_t start = chainStarts.empty() ? SQLiteValues::wholeSeconds(time) : *chainStarts.begin();
    for (const std::int64_t other : chainStarts) {
        if (other != start)
            db.run("UPDATE quick_judgments SET subject_since = ? WHERE subject_since = ?", { start, other });
    }
    db.run("UPDATE quick_judgments SET subject_since = ? WHERE id = ?", { start, judgmentID });
    return SQLiteValues::date(start);
}

std::optional<std::int64_t> ContextStore::latestJudgmentID()
{
    const auto lock = locked();
    const auto ids = connection().query("SELECT id FROM quick_judgments ORDER BY judged_at DESC, id DESC LIMIT 1", {},
        [](const Row& row) { return row.int64(0); });
    if (ids.empty())
        return std::nullopt;
    return ids.front();
}

std::vector<JudgedScreen> ContextStore::recentJudgedScreens(Date before)
{
    const auto lock = locked();
    const auto newestFirst = connection().query(
        "SELECT q.id, q.judged_at, a.name, a.bundle_id, q.guess_title, q.guess_broad, q.guess_narrower, "
        "q.guess_narrowest,\n    q.has_subject, q.context_id, q.subject_since\n"
        "FROM quick_judgments q LEFT JOIN apps a ON a.id = q.app_id\n"
        "WHERE q.guess_broad IS NOT NULL AND q.judged_at < ? ORDER BY q.judged_at DESC, q.id DESC LIMIT ?",
        { SQLiteValues::seconds(before), judgedScreenLimit }, [](const Row& row) {
            auto app = row.optionalString(2);
            if (!app)
                app = row.optionalString(3);
            return quorvel::JudgedScreen {
                .id = row.int64(0),
                .time = row.date(1),
                .app = std::move(app),
                .title = row.optionalString(4),
                .broad = row.string(5),
                .narrower = row.string(6),
                .narrowest = row.string(7),
                .hasSubject = row.int64(8) == 1,
                .contextID = row.optionalInt64(9),
                .subjectSince = SQLiteValues::optionalDate(row, 10),
            };
        });

    std::vector<quorvel::JudgedScreen> kept;
    Date cursor = before;
    for (const quorvel::JudgedScreen& screen : newestFirst) {
        if (cursor.secondsSince(screen.time) > judgedScreenGap)
            break;
        kept.push_back(screen);
        cursor = screen.time;
    }
    std::ranges::reverse(kept);
    return kept;
}

std::map<std::int64_t, ContextStage> ContextStore::contextStages(const std::vector<std::int64_t>& contextIDs)
{
    const auto lock = locked();
    std::map<std::int64_t, ContextStage> stages;
    for (const std::int64_t id : contextIDs) {
        const auto texts = connection().query(
            "SELECT stage FROM contexts WHERE id = ?", { id }, [](const Row& row) { return row.optionalString(0); });
        if (texts.empty() || !texts.front())
            continue;
        if (const auto stage = fromRawValue<ContextStage>(*texts.front()))
            stages.insert_or_assign(id, *stage);
    }
    return stages;
}

} // namespace quorvel
