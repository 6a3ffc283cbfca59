#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The inline styles of a run of note text, as bits; the values are those of the platform's
// inline presentation intent, so renderers and stored data agree on them.
enum class InlineStyle : std::uint32_t {
    emphasized = 1,
    stronglyEmphasized = 2,
    code = 4,
    strikethrough = 32,
    softBreak = 64,
    lineBreak = 128,
    inlineHTML = 256, // raw HTML, kept as literal text and never rendered as HTML
    blockHTML = 512,
};

// Characters with inline attributes: a list of runs, each with its styles and an optional link.
// Adjacent runs always differ in their attributes and no run is empty, so two texts are equal
// exactly when their characters and attributes are.
class NoteAttributedText {
public:
    struct Run {
        std::string text;
        std::uint32_t styles = 0; // InlineStyle bits; 0 is no style
        std::optional<std::string> link; // an absolute URL

        bool has(InlineStyle style) const { return (styles & static_cast<std::uint32_t>(style)) != 0; }
        friend bool operator==(const Run&, const Run&) = default;
    };

    NoteAttributedText() = default;
    // Plain characters without attributes.
    explicit NoteAttributedText(std::string_view text);

    const std::vector<Run>& runs() const { return runs_; }
    std::string string() const;
    bool empty() const { return runs_.empty(); }

    void append(std::string_view text, std::uint32_t styles = 0, const std::optional<std::string>& link = std::nullopt);
    void append(const Run& run) { append(run.text, run.styles, run.link); }

    // The text without its first `byteCount` bytes (which must end on a character boundary).
    NoteAttributedText droppingPrefix(std::size_t byteCount) const;

    friend bool operator==(const NoteAttributedText&, const NoteAttributedText&) = default;

private:
    std::vector<Run> runs_;
};

} // namespace quorvel
