#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Database/WaitingRows.hpp"
#include "ContextStorage/FrameDatabase.hpp"

namespace quorvel {

// The recorder's writes of frame rows. A row the store refuses for a while (another program holds
// it, or its disk is full) waits, in order, and is written before the next one once the store
// takes writes again; at most a segment's frames wait. A finished segment is handed on to the
// analysis only once none of its rows waits, in the order the segments finished. Rows that wait
// live only here: when the helper ends before they are written, their frames stay in the segment
// without rows, as a frame whose row failed did before. Not thread-safe: the recorder calls it
// from its actor.
class FrameRowWriter {
public:
    // The frames of one segment at the shortest capture interval.
    static constexpr std::size_t waitingLimit = 120;

    // What a write did.
    struct Outcome {
        bool recorded = false; // the new frame's row was written or waits
        std::size_t written = 0; // rows written, those that waited before included
        std::optional<SQLiteConnection::Failure> failure;
    };

    // `handOn`: a finished segment for the analysis.
    explicit FrameRowWriter(std::function<void(const std::string& path)> handOn);

    // Writes the frame's row after the rows that wait.
    Outcome insert(FrameDatabase& database, FrameDatabase::Frame frame);
    // Writes the rows that wait, if any.
    Outcome retry(FrameDatabase& database);
    // A segment was finished: it is handed on now, or once the rows before it are in.
    void segmentFinished(const std::string& path);
    std::size_t waiting() const { return rows_.rows().size(); }
    // The helper quits: the rows that still wait are given up, and said to be.
    void giveUp();

private:
    Outcome write(FrameDatabase& database, bool hasNewRow);
    // Hands on, in order, the finished segments none of whose rows waits any longer.
    void handOnWritten();

    const std::function<void(const std::string& path)> handOn_;
    WaitingRows<FrameDatabase::Frame> rows_ { waitingLimit };
    std::vector<std::string> finishedSegments_; // finished while rows of theirs waited, in order
    std::optional<SQLiteConnection::Failure> lastFailure_; // why the rows wait
    std::size_t givenUpForLimit_ = 0; // since rows began to wait
};

} // namespace quorvel
