#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel {

// Cuts a byte stream into lines at "\n", the framing of the MCP standard-input transport. A line
// loses its "\n" and one "\r" before it. A line longer than the limit is never held in memory:
// the splitter reports it once, as soon as it grows past the limit, and drops its bytes up to
// the next "\n".
//
//     LineSplitter lines;
//     for (auto& piece : lines.feed(bytes)) ...   // each a Line or an Oversized
//     if (auto last = lines.finish()) ...         // an unterminated last line at end of input
class LineSplitter {
public:
    static constexpr std::size_t defaultMaxLength = 4 * 1024 * 1024;

    struct Line {
        std::string text;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // A line whose bytes, without the "\n", exceed the limit.
    struct Oversized {
        friend bool operator==(const Oversized&, const Oversized&) = default;
    };
    using Piece = std::variant<Line, Oversized>;

    explicit LineSplitter(std::size_t maxLength = defaultMaxLength);

    // The lines that these bytes complete, in order.
    std::vector<Piece> feed(std::string_view bytes);
    // At the end of the input: the last line when it had no "\n"; nothing when it was empty or
    // was reported as oversized already.
    std::vector<Piece> finish();

private:
    void complete(std::vector<Piece>& pieces);

    std::size_t maxLength_;
    std::string pending_;
    bool skipping_ = false; // inside an oversized line that was reported
};

} // namespace quorvel
