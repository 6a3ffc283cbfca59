#include "ContextCore/Database/SQLiteConnection.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

constexpr auto walRetryInterval = std::chrono::milliseconds(50);
constexpr auto walRetryLimit = std::chrono::seconds(5);

// The message in double quotes, with quotes, backslashes and control characters escaped.
std::string quotedDebugText(std::string_view text)
{
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '"':
            quoted += "\\\"";
            break;
        case '\'':
            quoted += "\\'";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\0':
            quoted += "\\0";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(character) < 0x20 || character == 0x7f) {
                char escaped[12];
                std::snprintf(escaped, sizeof escaped, "\\u{%X}", static_cast<unsigned>(character));
                quoted += escaped;
            } else {
                quoted += character;
            }
        }
    }
    quoted += '"';
    return quoted;
}

// The store file is private to the user whatever the process's umask: SQLite gives the -wal
// and -shm files the permissions of the database file.
void createPrivateFileIfMissing(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return; // present already, or not creatable: the open below reports what is wrong
    ::fchmod(descriptor, 0600);
    ::close(descriptor);
}

// Preparing costs more than running most of the store's statements; the store runs a few dozen
// texts over and over.
constexpr std::size_t keptStatementLimit = 64;

} // namespace

SQLiteConnection::Failure::Failure(int code, std::string message, int systemError)
    : code_(code)
    , systemError_(systemError)
    , message_(std::move(message))
    , description_("sqlite(" + quotedDebugText(message_) + ")")
{
}

bool SQLiteConnection::Failure::isDiskFull() const
{
    return (code_ & 0xFF) == SQLITE_FULL;
}

bool SQLiteConnection::Failure::passes() const
{
    const int primary = code_ & 0xFF;
    return primary == SQLITE_FULL || primary == SQLITE_BUSY;
}

SQLiteConnection::SQLiteConnection(const std::filesystem::path& file)
{
    createPrivateFileIfMissing(file);
    // One caller at a time (see the class): SQLite need not lock the handle around every call,
    // which cost a sixth of reading a day's frames.
    const int opened = sqlite3_open_v2(
        file.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // The system's error number tells a folder in the file's place, a file that may not be
        // opened and a folder that is missing apart.
        Failure failure(
            opened, handle_ ? sqlite3_errmsg(handle_) : "열 수 없음", handle_ ? sqlite3_system_errno(handle_) : 0);
        sqlite3_close(handle_);
        throw failure;
    }
    try {
        setBusyTimeout(busyTimeout);
        const auto deadline = std::chrono::steady_clock::now() + walRetryLimit;
        for (;;) {
            try {
                execute("PRAGMA journal_mode=WAL");
                break;
            } catch (const Failure&) {
                if (sqlite3_errcode(handle_) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline)
                    throw;
            }
            std::this_thread::sleep_for(walRetryInterval);
        }
    } catch (...) {
        sqlite3_close(handle_);
        throw;
    }
}

SQLiteConnection::~SQLiteConnection()
{
    keptStatements_.clear(); // a handle with statements left does not close
    sqlite3_close(handle_);
}

void SQLiteConnection::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

void SQLiteConnection::throwLastError() const
{
    throw Failure(sqlite3_extended_errcode(handle_), sqlite3_errmsg(handle_), sqlite3_system_errno(handle_));
}

void SQLiteConnection::execute(const std::string& script)
{
    if (sqlite3_exec(handle_, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throwLastError();
}

namespace {

struct Binder {
    sqlite3_stmt* statement;
    int index;

    int operator()(std::int64_t value) const { return sqlite3_bind_int64(statement, index, value); }
    int operator()(double value) const { return sqlite3_bind_double(statement, index, value); }
    int operator()(const std::string& value) const
    {
        return sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    int operator()(const Bytes& value) const
    {
        // An empty buffer must stay a zero-length blob: a null pointer would bind NULL.
        static constexpr std::uint8_t none = 0;
        return sqlite3_bind_blob64(
            statement, index, value.empty() ? &none : value.data(), value.size(), SQLITE_TRANSIENT);
    }
    int operator()(std::nullptr_t) const { return sqlite3_bind_null(statement, index); }
};

} // namespace

SQLiteConnection::PreparedStatement SQLiteConnection::statement(std::string_view sql)
{
    const auto kept = std::find_if(
        keptStatements_.rbegin(), keptStatements_.rend(), [&](const auto& entry) { return entry.first == sql; });
    if (kept != keptStatements_.rend()) {
        PreparedStatement statement = std::move(kept->second);
        keptStatements_.erase(std::next(kept).base());
        return statement;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
            nullptr)
        != SQLITE_OK)
        throwLastError();
    if (!prepared)
        throw Failure(SQLITE_MISUSE, "no statement in \"" + std::string(sql) + "\"");
    return PreparedStatement(prepared);
}

void SQLiteConnection::keep(std::string_view sql, PreparedStatement statement)
{
    // A text run inside its own reader finishes twice; one kept statement serves it.
    const auto sameText = [&](const auto& entry) { return entry.first == sql; };
    if (std::any_of(keptStatements_.begin(), keptStatements_.end(), sameText))
        return;
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    if (keptStatements_.size() == keptStatementLimit)
        keptStatements_.erase(keptStatements_.begin());
    keptStatements_.emplace_back(std::string(sql), std::move(statement));
}

void SQLiteConnection::forEachRow(
    std::string_view sql, const std::vector<Value>& values, const std::function<void(const Row&)>& visit)
{
    // A statement that fails, or whose reader throws, is finalized rather than kept.
    PreparedStatement prepared = statement(sql);
    const int parameterCount = sqlite3_bind_parameter_count(prepared.get());
    if (static_cast<std::size_t>(parameterCount) != values.size())
        throw Failure(SQLITE_RANGE,
            "statement takes " + std::to_string(parameterCount) + " parameters, " + std::to_string(values.size())
                + " values given: " + std::string(sql));
    for (std::size_t position = 0; position < values.size(); ++position) {
        const int index = static_cast<int>(position) + 1;
        if (std::visit(Binder {prepared.get(), index}, values[position]) != SQLITE_OK)
            throwLastError();
    }

    for (;;) {
        const int stepped = sqlite3_step(prepared.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW)
            throwLastError();
        visit(Row(prepared.get()));
    }
    keep(sql, std::move(prepared));
}

void SQLiteConnection::run(std::string_view sql, const std::vector<Value>& values)
{
    // A statement that yields a row did not finish in one step.
    forEachRow(sql, values, [this](const Row&) { throwLastError(); });
}

SQLiteConnection::Transaction SQLiteConnection::beginTransaction()
{
    if (!sqlite3_get_autocommit(handle_))
        return Transaction(*this, false);
    execute("BEGIN IMMEDIATE");
    changeMarked_ = false;
    return Transaction(*this, true);
}

void SQLiteConnection::commit(const Transaction& scope)
{
    if (!scope.isOutermost())
        return;
    try {
        execute("COMMIT");
    } catch (const Failure&) {
        rollBack(scope);
        throw;
    }
    if (std::exchange(changeMarked_, false) && committedChangeHandler_)
        committedChangeHandler_();
}

void SQLiteConnection::rollBack(const Transaction& scope) noexcept
{
    if (!scope.isOutermost())
        return;
    changeMarked_ = false;
    // A failed rollback (for instance after SQLite rolled back by itself) leaves nothing open.
    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SQLiteConnection::setCommittedChangeHandler(std::function<void()> handler)
{
    committedChangeHandler_ = std::move(handler);
}

void SQLiteConnection::defineTextFunction(const std::string& name, TextFunction function)
{
    const auto call = [](sqlite3_context* context, int, sqlite3_value** arguments) {
        if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        const std::string_view argument(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])));
        try {
            const std::string result = (*static_cast<TextFunction*>(sqlite3_user_data(context)))(argument);
            sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } catch (const std::exception& error) {
            sqlite3_result_error(context, error.what(), -1);
        }
    };
    // SQLite owns the copy from here, and destroys it with the function, or at once when the
    // definition fails.
    const int defined = sqlite3_create_function_v2(handle_, name.c_str(), 1,
        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, new TextFunction(std::move(function)), call, nullptr,
        nullptr, [](void* owned) { delete static_cast<TextFunction*>(owned); });
    if (defined != SQLITE_OK)
        throwLastError();
}

void SQLiteConnection::setBusyTimeout(std::chrono::milliseconds limit)
{
    sqlite3_busy_timeout(handle_, static_cast<int>(limit.count()));
}

std::int64_t SQLiteConnection::lastInsertRowID() const { return sqlite3_last_insert_rowid(handle_); }

std::int64_t SQLiteConnection::changes() const { return sqlite3_changes64(handle_); }

std::int64_t SQLiteConnection::Row::int64(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<std::int64_t> SQLiteConnection::Row::optionalInt64(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(statement_, column);
}

double SQLiteConnection::Row::real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::optional<double> SQLiteConnection::Row::optionalReal(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(statement_, column);
}

std::string SQLiteConnection::Row::string(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> SQLiteConnection::Row::optionalString(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    return string(column);
}

std::optional<Bytes> SQLiteConnection::Row::optionalData(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const auto count = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    if (!bytes)
        return Bytes();
    return Bytes(bytes, bytes + count);
}

Date SQLiteConnection::Row::date(int column) const
{
    return Date(static_cast<double>(sqlite3_column_int64(statement_, column)));
}

} // namespace quorvel
