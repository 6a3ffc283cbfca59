#pragma once

#include "ContextCore/Notes/NoteAttributedText.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace quorvel {

// One display block of a note: a heading, a paragraph (also each paragraph of a list item or a
// quote), a code block or a rule, with where it sits in lists and quotes and the gap above it.
struct ContextNoteBlock {
    struct Heading {
        int level = 1; // 1 to 6
        friend bool operator==(const Heading&, const Heading&) = default;
    };
    struct Paragraph {
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };
    struct Code {
        friend bool operator==(const Code&, const Code&) = default;
    };
    struct Rule {
        friend bool operator==(const Rule&, const Rule&) = default;
    };
    using Kind = std::variant<Heading, Paragraph, Code, Rule>;

    struct Number {
        std::int64_t ordinal = 1;
        friend bool operator==(const Number&, const Number&) = default;
    };
    struct Task {
        bool checked = false;
        friend bool operator==(const Task&, const Task&) = default;
    };
    struct Bullet {
        friend bool operator==(const Bullet&, const Bullet&) = default;
    };
    using Marker = std::variant<Number, Task, Bullet>;

    enum class Spacing { none, tight, regular };

    // Unique within one parse: the parser's identity of the block, 0 for the single block of a
    // text that was not parsed, -1, -2, ... for text outside any block, and a list item's
    // identity for a block that only carries that item's marker.
    std::int64_t id = 0;
    Kind kind = Paragraph {};
    // Headings and paragraphs keep their inline styles and links; code and rules are plain.
    NoteAttributedText text;
    int depth = 0; // the number of enclosing lists
    std::optional<Marker> marker; // only on the first block of a list item
    bool isQuote = false; // inside a block quote at any level
    Spacing spacing = Spacing::none;
    // For the blocks of an ordered list: the widest number marker of that list, such as "10.".
    std::optional<std::string> widestMarker;

    friend bool operator==(const ContextNoteBlock&, const ContextNoteBlock&) = default;
};

} // namespace quorvel
