#include "QuorvelMCP/LineSplitter.hpp"

namespace quorvel {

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
        if (!skipping_) {
            // The limit counts the line without its "\n"; a "\r" before it may still be cut off,
            // so one byte over the limit is held until the line's end shows.
            if (pending_.size() + chunk.size() > maxLength_ + 1) {
                pending_.clear();
                skipping_ = true;
                pieces.emplace_back(Oversized {});
            } else {
                pending_.append(chunk);
            }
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
    if (!pending_.empty())
        complete(pieces);
    skipping_ = false;
    return pieces;
}

void LineSplitter::complete(std::vector<Piece>& pieces)
{
    if (skipping_) {
        skipping_ = false;
        return;
    }
    std::string text = std::move(pending_);
    pending_.clear();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.size() > maxLength_)
        pieces.emplace_back(Oversized {});
    else
        pieces.emplace_back(Line { std::move(text) });
}

} // namespace quorvel
