#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel {

// One open handle on an SQLite file: scripts, single statements with positional parameters,
// rows mapped through a reader, and write transactions. It knows nothing about the schema.
// Not shared between threads: its owner makes one call at a time. Other connections, in this
// or other processes, coordinate through SQLite alone (write-ahead log, busy timeout and
// "BEGIN IMMEDIATE").
class SQLiteConnection {
public:
    // A bound parameter. Store conventions: dates as whole Unix seconds, booleans as 1 or 0,
    // absent optionals as null.
    using Value = std::variant<std::int64_t, double, std::string, Bytes, std::nullptr_t>;

    // Every operation throws this. `code` is the SQLite (extended) result code; what() is the
    // description: sqlite("<message, quoted and escaped>").
    class Failure : public std::exception {
    public:
        Failure(int code, std::string message, int systemError = 0);

        int code() const { return code_; }
        // The error number of the system call that failed, where one did (opening the file, an
        // input/output error); 0 otherwise.
        int systemError() const { return systemError_; }
        // Whether the file system had no room for the write.
        bool isDiskFull() const;
        // Whether the store may take the same write later: its file system had no room, or
        // another connection held the file past the busy timeout.
        bool passes() const;
        const std::string& message() const { return message_; }
        const char* what() const noexcept override { return description_.c_str(); }

    private:
        int code_;
        int systemError_;
        std::string message_;
        std::string description_;
    };

    // The current row of a running query, valid only inside the reader that receives it.
    // Columns are counted from 0.
    class Row {
    public:
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;

        std::int64_t int64(int column) const; // NULL gives 0
        std::optional<std::int64_t> optionalInt64(int column) const; // NULL gives nothing
        double real(int column) const; // an integer is converted; NULL gives 0
        std::optional<double> optionalReal(int column) const; // NULL gives nothing
        std::string string(int column) const; // NULL gives ""
        std::optional<std::string> optionalString(int column) const; // NULL gives nothing
        std::optional<Bytes> optionalData(int column) const; // a zero-length blob gives {}
        Date date(int column) const; // whole Unix seconds; NULL gives 1970

    private:
        friend class SQLiteConnection;
        explicit Row(sqlite3_stmt* statement)
            : statement_(statement)
        {
        }
        sqlite3_stmt* statement_;
    };

    // What a transaction body may learn and report about its transaction.
    class Transaction {
    public:
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True when this call began the transaction; false when it joined an open one.
        bool isOutermost() const { return outermost_; }
        // Reports that the transaction changed something worth announcing: after the outermost
        // commit the committed-change handler runs once. A rollback forgets the mark.
        void markChanged() { connection_.changeMarked_ = true; }

    private:
        friend class SQLiteConnection;
        Transaction(SQLiteConnection& connection, bool outermost)
            : connection_(connection)
            , outermost_(outermost)
        {
        }
        SQLiteConnection& connection_;
        bool outermost_;
    };

    static constexpr std::chrono::milliseconds busyTimeout { 5000 };

    // Opens (creating it 0600 if missing) the file with WAL journaling and a 5000 ms busy
    // timeout. While another process keeps the file busy, the switch to WAL is retried every
    // 0.05 s for up to 5 s, then the last failure is thrown.
    explicit SQLiteConnection(const std::filesystem::path& file);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    // Runs a script of statements separated by semicolons, without parameters or result rows.
    // Statements before a failing one stay executed unless a surrounding transaction rolls back.
    void execute(const std::string& script);

    // Prepares the (first) statement of `sql`, binds `values` to ?1, ?2 …, steps it once and
    // requires it to finish: a statement that yields a row throws.
    void run(std::string_view sql, const std::vector<Value>& values = {});

    // Prepares, binds, and maps every row, in SQLite's order, through `reader(const Row&)`.
    // An exception of the reader ends the query and passes through unchanged.
    template <class Reader>
    auto query(std::string_view sql, const std::vector<Value>& values, Reader&& reader)
    {
        using Result = std::invoke_result_t<Reader&, const Row&>;
        static_assert(!std::is_void_v<Result>, "a row reader returns the value read from the row");
        std::vector<Result> results;
        forEachRow(sql, values, [&](const Row& row) { results.push_back(reader(row)); });
        return results;
    }

    // Prepares, binds, and hands every row, in SQLite's order, to `visit(const Row&)`: for
    // readers that gather rows into something other than one value per row. An exception of
    // `visit` ends the query and passes through unchanged.
    void forEachRow(
        std::string_view sql, const std::vector<Value>& values, const std::function<void(const Row&)>& visit);

    // Runs `body()` or `body(Transaction&)` inside a write transaction ("BEGIN IMMEDIATE") and
    // returns its result. Called from inside another transaction's body it joins the open
    // transaction, and the outer one decides. A body that throws rolls the whole transaction
    // back; a failed commit rolls back and throws.
    template <class Body>
    auto transaction(Body&& body)
    {
        Transaction scope = beginTransaction();
        const auto invokeBody = [&]() -> decltype(auto) {
            try {
                if constexpr (std::is_invocable_v<Body&, Transaction&>)
                    return body(scope);
                else
                    return body();
            } catch (...) {
                rollBack(scope);
                throw;
            }
        };
        if constexpr (std::is_void_v<decltype(invokeBody())>) {
            invokeBody();
            commit(scope);
        } else {
            auto result = invokeBody();
            commit(scope);
            return result;
        }
    }

    // Called after the commit of an outermost transaction in which a body called
    // Transaction::markChanged(). It must not throw: the change is committed already.
    void setCommittedChangeHandler(std::function<void()> handler);

    // Makes `name(x)` a deterministic SQL function of this handle: `function` of x for a text
    // (other values as SQLite reads them as text), NULL for NULL. Only statements may call it,
    // never the schema (triggers, views, indexes). An exception of the function fails the
    // statement with its message.
    using TextFunction = std::function<std::string(std::string_view text)>;
    void defineTextFunction(const std::string& name, TextFunction function);

    // How long a statement waits for another connection that holds the file: busyTimeout unless
    // set otherwise.
    void setBusyTimeout(std::chrono::milliseconds limit);

    // Row id of the last successful insert on this handle.
    std::int64_t lastInsertRowID() const;
    // Rows changed by the last completed INSERT, UPDATE or DELETE on this handle.
    std::int64_t changes() const;

private:
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using PreparedStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // The statement of `sql`, taken from the kept ones or prepared now.
    PreparedStatement statement(std::string_view sql);
    // Keeps a statement that ran to its end for the next use of the same text.
    void keep(std::string_view sql, PreparedStatement statement);
    Transaction beginTransaction();
    void commit(const Transaction& scope);
    void rollBack(const Transaction& scope) noexcept;
    [[noreturn]] void throwLastError() const;

    sqlite3* handle_ = nullptr;
    // Statements that finished, reset, least recently used first. One in use is taken out, so a
    // query run while another of the same text is stepping prepares its own.
    std::vector<std::pair<std::string, PreparedStatement>> keptStatements_;
    bool changeMarked_ = false;
    std::function<void()> committedChangeHandler_;
};

} // namespace quorvel
