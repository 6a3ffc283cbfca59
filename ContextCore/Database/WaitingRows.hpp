#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"

namespace quorvel {

// Rows a store refused for a while, kept in order and written before the rows that come after
// them: a full disk, or another program holding the store past the busy timeout, passes, and the
// rows go in once the store takes writes again. At most `limit` rows wait; beyond it the oldest
// are given up. Not thread-safe: its owner makes one call at a time.
template <class Row>
class WaitingRows {
public:
    // What one write did.
    struct Outcome {
        std::vector<Row> written; // in order
        std::vector<Row> givenUp; // for a failure that does not pass, or for the limit
        std::optional<SQLiteConnection::Failure> failure;
    };

    explicit WaitingRows(std::size_t limit)
        : limit_(limit)
    {
    }

    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

    // The row waits behind the others until the next write.
    void add(Row row) { rows_.push_back(std::move(row)); }

    // Writes every waiting row through `writeAll(rows)`, which writes all of them or none (in one
    // transaction) and throws SQLiteConnection::Failure. When the failure passes they keep
    // waiting; any other failure gives up the newest, which the store would refuse again.
    template <class WriteAll>
    Outcome write(WriteAll&& writeAll)
    {
        Outcome outcome;
        if (rows_.empty())
            return outcome;
        try {
            writeAll(std::as_const(rows_));
            outcome.written = std::exchange(rows_, {});
            return outcome;
        } catch (const SQLiteConnection::Failure& failure) {
            outcome.failure = failure;
        }
        if (!outcome.failure->passes()) {
            outcome.givenUp.push_back(std::move(rows_.back()));
            rows_.pop_back();
        }
        if (rows_.size() > limit_) {
            const auto excess = static_cast<std::ptrdiff_t>(rows_.size() - limit_);
            outcome.givenUp.insert(outcome.givenUp.end(), std::make_move_iterator(rows_.begin()),
                std::make_move_iterator(rows_.begin() + excess));
            rows_.erase(rows_.begin(), rows_.begin() + excess);
        }
        return outcome;
    }

    // Gives up every waiting row.
    std::vector<Row> giveUp() { return std::exchange(rows_, {}); }

private:
    std::size_t limit_;
    std::vector<Row> rows_; // oldest first
};

} // namespace quorvel
