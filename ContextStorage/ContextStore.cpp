#include "ContextStorage/ContextStore.hpp"

#include <sqlite3.h>

#include "ContextCore/Database/DatabaseSchema.hpp"
#include "ContextCore/Records/IssueKeys.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/Text.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Platform/DataAtRest.hpp"

namespace quorvel {

namespace {

using Row = SQLiteConnection::Row;

const Log& contextLog()
{
    static const Log log("context");
    return log;
}

// Another program holding the file's write lock, for instance while it migrates: worth trying
// again at the next use rather than leaving this program without a store.
bool isTransient(const SQLiteConnection::Failure& failure)
{
    const int primary = failure.code() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

std::shared_ptr<ContextStore> ContextStore::open(
    const std::filesystem::path& file, AppNameLookup appName, Options options)
{
    ensurePrivateFolder(file.parent_path());
    std::shared_ptr<ContextStore> store(new ContextStore(file, std::move(appName), std::move(options)));
    try {
        const auto lock = store->locked();
        store->prepare();
    } catch (const SQLiteConnection::Failure& failure) {
        if (!isTransient(failure))
            throw;
        contextLog().notice("The store is busy; opening it again at its next use: " + std::string(failure.what()));
    }
    return store;
}

OpenedContextStore openContextStore(const std::filesystem::path& supportFolder, AppNameLookup appName)
{
    try {
        return { ContextStore::open(supportFolder / "quorvel.sqlite", std::move(appName)), {} };
    } catch (const std::exception& error) {
        contextLog().error(std::string("맥락 저장소를 열 수 없음: ") + error.what());
        return { nullptr, StoreFailure::of(error) };
    }
}

void ContextStore::migrate(SQLiteConnection& connection)
{
    DatabaseSchema::migrate(connection);
}

ContextStore::ContextStore(std::filesystem::path file, AppNameLookup appName, Options options)
    : file_(std::move(file))
    , appName_(std::move(appName))
    , notifications_(options.notifications ? std::move(options.notifications) : NotificationCenter::shared())
    , settings_(std::move(options.settings))
    , now_(std::move(options.now))
{
}

ContextStore::~ContextStore() = default;

ContextStore::Lock::Lock(const ContextStore& store)
    : store_(store)
    , lock_(store.mutex_)
{
    ++store_.lockDepth_;
}

ContextStore::Lock::~Lock()
{
    if (--store_.lockDepth_ > 0)
        return;
    const int changes = std::exchange(store_.unpostedChanges_, 0);
    lock_.unlock();
    for (int change = 0; change < changes; ++change) {
        try {
            store_.notifications_->post(didChangeNotification);
        } catch (const std::exception& error) {
            contextLog().error(std::string("The change notice could not be posted: ") + error.what());
        }
    }
}

void ContextStore::prepare()
{
    if (!db_) {
        auto db = std::make_unique<SQLiteConnection>(file_);
        // Commits happen under the store's lock; the notice waits for its release (see Lock).
        db->setCommittedChangeHandler([this] { ++unpostedChanges_; });
        // Names keep the direction controls they were typed with, and are shown without them.
        db->defineTextFunction("without_directional_formatting", withoutDirectionalFormatting);
        db_ = std::move(db);
    }
    DatabaseSchema::migrate(*db_);
    isPrepared_ = true;
    try {
        backfillAppNames();
    } catch (const SQLiteConnection::Failure& failure) {
        contextLog().error("App names could not be filled in: " + std::string(failure.what()));
    }
}

SQLiteConnection& ContextStore::connection()
{
    if (!isPrepared_)
        prepare();
    return *db_;
}

void ContextStore::backfillAppNames()
{
    if (!appName_)
        return;
    const auto unnamed = db_->query("SELECT id, bundle_id FROM apps WHERE name IS NULL", {},
        [](const Row& row) { return std::pair(row.int64(0), row.string(1)); });
    for (const auto& [id, bundleID] : unnamed) {
        if (const auto name = appName_(bundleID))
            db_->run("UPDATE apps SET name = ? WHERE id = ?", { *name, id });
    }
}

std::optional<std::string> ContextStore::stateText(const std::string& name)
{
    const auto lock = locked();
    const auto texts = connection().query(
        "SELECT value FROM context_state WHERE key = ?", { name }, [](const Row& row) { return row.string(0); });
    if (texts.empty())
        return std::nullopt;
    return texts.front();
}

void ContextStore::setStateText(const std::string& name, const std::string& text)
{
    const auto lock = locked();
    connection().run("INSERT OR REPLACE INTO context_state (key, value) VALUES (?, ?)", { name, text });
}

void ContextStore::removeStateValue(const std::string& name)
{
    const auto lock = locked();
    connection().run("DELETE FROM context_state WHERE key = ?", { name });
}

std::optional<ContextRecord> ContextStore::context(std::int64_t id)
{
    const auto lock = locked();
    const std::string sql = "SELECT " + std::string(ContextRecord::columns)
        + " FROM contexts WHERE merged_into IS NULL AND id = ? ORDER BY last_activity_at DESC";
    auto records = connection().query(sql, { id }, ContextRecord::fromRow);
    if (records.empty())
        return std::nullopt;
    return std::move(records.front());
}

std::optional<Date> ContextStore::queryDate(std::string_view sql, std::optional<std::int64_t> parameter)
{
    const auto lock = locked();
    std::vector<SQLiteConnection::Value> values;
    if (parameter)
        values.emplace_back(*parameter);
    const auto dates
        = connection().query(sql, values, [](const Row& row) { return SQLiteValues::optionalDate(row, 0); });
    if (dates.empty())
        return std::nullopt;
    return dates.front();
}

void ContextStore::refreshLastActivity(std::int64_t contextID)
{
    const auto lock = locked();
    SQLiteConnection& db = connection();
    db.run("UPDATE contexts SET last_activity_at = MAX(\n"
           "    COALESCE((SELECT MAX(end_at) FROM activities WHERE context_id = contexts.id), 0),\n"
           "    COALESCE((SELECT MAX(judged_at) FROM quick_judgments WHERE context_id = contexts.id), 0),\n"
           "    CASE WHEN detected = 0 THEN COALESCE(status_changed_at, 0) ELSE 0 END)\n"
           "WHERE id = ?",
        { contextID });

    // The screen moved on at the first judgment (of any context, or of none) after this
    // context's latest one; its work reaches the last frame before that.
    const auto movedOn
        = queryDate("SELECT MIN(judged_at) FROM quick_judgments\n"
                    "WHERE judged_at > (SELECT MAX(judged_at) FROM quick_judgments WHERE context_id = ?)",
            contextID);
    if (!movedOn)
        return;
    raiseLastActivity(contextID, lastFrameTime(*movedOn).value_or(*movedOn));
}

void ContextStore::raiseLastActivity(std::int64_t contextID, Date date)
{
    const auto lock = locked();
    connection().run("UPDATE contexts SET last_activity_at = MAX(last_activity_at, ?) WHERE id = ?",
        { SQLiteValues::seconds(date), contextID });
}

std::int64_t ContextStore::insertContextRow(const NewContextRow& row)
{
    const auto lock = locked();
    const std::int64_t highestDeleted = stateInt64(StateKeys::highestDeletedContext()).value_or(0);
    SQLiteConnection& db = connection();
    db.run("INSERT INTO contexts (\n"
           "    id, productivity, name, about, status, issue_keys, created_at, last_activity_at, prompt_version, "
           "detected, stage\n"
           ")\n"
           "VALUES (\n"
           "    COALESCE(?, MAX(0, COALESCE((SELECT MAX(id) FROM contexts), 0), ?) + 1),\n"
           "    ?, ?, ?, ?, ?, ?, ?, ?, ?, ?\n"
           ")",
        { SQLiteValues::optionalInt64(row.id), highestDeleted, std::string(rawValue(row.productivity)), row.name,
            row.about, std::string("open"), ContextRecord::issueKeysText(IssueKeys::contextKeys(row.name, row.about)),
            SQLiteValues::seconds(row.createdAt), SQLiteValues::seconds(row.createdAt), row.promptVersion,
            SQLiteValues::flag(row.isDetected),
            row.stage ? SQLiteConnection::Value(std::string(rawValue(*row.stage)))
                      : SQLiteConnection::Value(nullptr) });
    return db.lastInsertRowID();
}

bool ContextStore::hasRow(std::string_view sql, const std::vector<SQLiteConnection::Value>& values)
{
    const auto lock = locked();
    return !connection().query(sql, values, [](const Row&) { return true; }).empty();
}

} // namespace quorvel
