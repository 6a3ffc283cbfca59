#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QuorvelMCP/JsonNesting.hpp"

namespace quorvel {

// Cuts a byte stream into lines at "\n", the framing of the MCP standard-input transport. A line
// loses its "\n" and one "\r" before it. A line longer than the limit is never held whole: from
// the moment it grows past the limit only its first bytes up to the limit and its last few bytes
// are kept, and at its end it is reported with them (where a request's id is, however the client
// orders its members) and with whether it was one JSON object or array closed at its end.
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
    // The bytes of an oversized line kept at its end.
    static constexpr std::size_t tailLength = 1024;

    // A line whose bytes, without the "\n", exceed the limit: its first `maxLength` bytes and its
    // last `tailLength` bytes (without the "\r"), whether its brackets close at its end
    // (JsonNesting): only then is the object that its tail ends the line's own, and how many
    // members of its object are named "id": the id its head names is the line's only when the
    // head holds all of them.
    struct Oversized {
        std::string head;
        std::string tail;
        bool closed = false;
        std::size_t ids = 0;
        friend bool operator==(const Oversized&, const Oversized&) = default;
    };
    using Piece = std::variant<Line, Oversized>;

    explicit LineSplitter(std::size_t maxLength = defaultMaxLength);

    // The lines that these bytes complete, in order.
    std::vector<Piece> feed(std::string_view bytes);
    // At the end of the input: the last line when it had no "\n"; nothing when it was empty.
    std::vector<Piece> finish();

private:
    void complete(std::vector<Piece>& pieces);

    std::size_t maxLength_;
    std::string pending_;
    bool skipping_ = false; // inside an oversized line, whose head and tail so far are here
    Oversized oversized_;
    JsonNesting nesting_; // of the oversized line, all of it so far
};

} // namespace quorvel
