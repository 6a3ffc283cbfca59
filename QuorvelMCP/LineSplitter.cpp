#include "QuorvelMCP/LineSplitter.hpp"

#include <utility>

namespace quorvel {

namespace {

// The text's last `length` bytes, kept in `tail` after what it held.
void keepTail(std::string& tail, std::string_view text, std::size_t length)
{
    if (text.size() >= length) {
        tail.assign(text.substr(text.size() - length));
        return;
    }
    tail.append(text);
    if (tail.size() > length)
        tail.erase(0, tail.size() - length);
}

} // namespace

LineSplitter::LineSplitter(std::size_t maxLength)
    : maxLength_(maxLength)
{
}

std::vector<LineSplitter::Piece> LineSplitter::feed(std::string_view bytes)
{
    std::vector<Piece> pieces;
    while (!bytes.empty()) {
        const auto newline = bytes.find('\n');
        const std::string_view chunk = bytes.substr(0, newline);
        if (skipping_) {
            keepTail(oversized_.tail, chunk, tailLength);
            nesting_.feed(chunk);
        } else if (pending_.size() + chunk.size() > maxLength_ + 1) {
            // The limit counts the line without its "\n"; a "\r" before it may still be cut off,
            // so one byte over the limit is held until the line's end shows.
            pending_.append(chunk);
            keepTail(oversized_.tail, pending_, tailLength);
            nesting_.feed(pending_);
            pending_.resize(maxLength_);
            oversized_.head = std::move(pending_);
            pending_.clear();
            skipping_ = true;
        } else {
            pending_.append(chunk);
        }
        if (newline == std::string_view::npos)
            break;
        complete(pieces);
        bytes.remove_prefix(newline + 1);
    }
    return pieces;
}

std::vector<LineSplitter::Piece> LineSplitter::finish()
{
    std::vector<Piece> pieces;
    if (skipping_ || !pending_.empty())
        complete(pieces);
    return pieces;
}

void LineSplitter::complete(std::vector<Piece>& pieces)
{
    if (skipping_) {
        skipping_ = false;
        Oversized line = std::exchange(oversized_, {});
        if (!line.tail.empty() && line.tail.back() == '\r')
            line.tail.pop_back();
        const JsonNesting nesting = std::exchange(nesting_, {});
        line.closed = nesting.isClosed();
        line.ids = nesting.topLevelIDs();
        pieces.emplace_back(std::move(line));
        return;
    }
    std::string text = std::move(pending_);
    pending_.clear();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.size() <= maxLength_) {
        pieces.emplace_back(Line { std::move(text) });
        return;
    }
    Oversized line;
    keepTail(line.tail, text, tailLength);
    JsonNesting nesting;
    nesting.feed(text);
    line.closed = nesting.isClosed();
    line.ids = nesting.topLevelIDs();
    text.resize(maxLength_);
    line.head = std::move(text);
    pieces.emplace_back(std::move(line));
}

} // namespace quorvel
