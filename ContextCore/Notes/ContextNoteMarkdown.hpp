#pragma once

#include "ContextCore/Notes/ContextNoteBlock.hpp"
#include "ContextCore/Notes/NoteAttributedText.hpp"
#include "ContextCore/Notes/NoteCharacters.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

// Note texts are a subset of Markdown. Parsing runs in three stages: the text is rewritten line
// by line so that constructs the app does not render (tables, images, lone tildes, dates that
// read like nested ordered lists) stay literal; the rewritten text goes through cmark-gfm
// (CommonMark with strikethrough; raw HTML is never rendered and stays literal text); and the
// parsed tree becomes a list of display blocks.
//
// Note texts come from users, agents and the phone, so every stage takes time linear in the
// text, whatever it holds: nesting deeper than maxNestingDepth, blocks longer than
// maxInlineBlockLength and texts longer than maxParsedLength are kept as literal text.
//
// Everything here is pure and may run on any thread.
namespace ContextNoteMarkdown {

// Links keep their target only for these schemes (compared lower-cased).
inline constexpr std::array<std::string_view, 3> linkSchemes { "http", "https", "mailto" };

// Quotes and list items nested deeper than this stay literal text.
inline constexpr std::size_t maxNestingDepth = 32;
// A paragraph or an HTML block of more characters than this is kept as literal text.
inline constexpr std::size_t maxInlineBlockLength = 20000;
// A note text of more bytes than this is shown as one plain paragraph.
inline constexpr std::size_t maxParsedLength = 256 * 1024;

// ---- Blocks ----------------------------------------------------------------------------------

// The display blocks of a note text, in reading order. Never fails.
std::vector<ContextNoteBlock> blocks(std::string_view text);
// Whether the blocks add nothing to the text they were parsed from, so the note may be shown as
// that plain text: only top-level paragraphs without styles or links whose texts, joined with
// line feeds, are the text's non-blank lines. False for no blocks.
bool isPlain(const std::vector<ContextNoteBlock>& blocks, std::string_view text);
bool isPlain(std::string_view text);
// Soft and hard line breaks become plain line feeds; links whose scheme is not in linkSchemes
// lose their target and keep their words.
NoteAttributedText cleanedInline(const NoteAttributedText& text);
std::string trimmingTrailingNewlines(std::string_view text);

// ---- Line scanner ----------------------------------------------------------------------------
// Follows the block structure line by line, the way a CommonMark block parser does, to find
// which characters are paragraph text; only those are rewritten (by rewrittenParagraph). Lines
// of code and HTML blocks and the markers of quotes and list items are left alone, and no line
// is added, removed, split or joined.

// The same lines, paragraph lines rewritten, joined with line feeds.
std::string preprocessed(std::string_view text);

// The 62 tag names that start an HTML block ending at a blank line, sorted.
inline constexpr std::array<std::string_view, 62> htmlBlockTags { "address", "article", "aside", "base", "basefont",
    "blockquote", "body", "caption", "center", "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt",
    "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6",
    "head", "header", "hr", "html", "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav", "noframes",
    "ol", "optgroup", "option", "p", "param", "search", "section", "summary", "table", "tbody", "td", "tfoot", "th",
    "thead", "title", "tr", "track", "ul" };

// Columns: a space advances one, a tab to the next multiple of 4.
struct Indentation {
    std::size_t columns = 0; // the width of the spaces and tabs
    std::size_t characters = 0; // their number
    friend bool operator==(const Indentation&, const Indentation&) = default;
};
Indentation indentation(const NoteCharacters& line, std::size_t from, std::size_t column);

struct Position {
    std::size_t index = 0;
    std::size_t column = 0;
    friend bool operator==(const Position&, const Position&) = default;
};
// Where the content starts after a quote marker (up to 3 columns of indentation, ">", and one
// following space if there is one).
std::optional<Position> quoteMarker(const NoteCharacters& line, std::size_t from, std::size_t column);

// The index of the "." or ")" of an ordered list marker starting at `at`: 1 to 9 digits, the
// delimiter, then the line's end, a space or a tab.
std::optional<std::size_t> orderedDelimiter(const NoteCharacters& line, std::size_t at);

struct ListMarker {
    std::size_t contentIndex = 0; // just after the marker
    // For an ordered marker followed by spaces and another ordered marker ("2024. 3. 5."): the
    // delimiter that keeps the line paragraph text once escaped.
    std::optional<std::size_t> dateDelimiter;
    friend bool operator==(const ListMarker&, const ListMarker&) = default;
};
// A bullet ("-", "*", "+") or ordered list marker at `at`, the first character after the
// indentation.
std::optional<ListMarker> listMarker(const NoteCharacters& line, std::size_t at);

// These read the line from `from`, its first character after the indentation.
bool isThematicBreak(const NoteCharacters& line, std::size_t from);
bool isATXHeading(const NoteCharacters& line, std::size_t from);
struct FenceOpening {
    char32_t character = U'`';
    std::size_t length = 0;
    friend bool operator==(const FenceOpening&, const FenceOpening&) = default;
};
std::optional<FenceOpening> fenceOpening(const NoteCharacters& line, std::size_t from);
// Reads from the current position, indentation included (up to 3 spaces).
bool isClosingFence(const NoteCharacters& line, std::size_t from, char32_t fence, std::size_t length);
bool isSetextUnderline(const NoteCharacters& line, std::size_t from);
// Absent: no HTML block starts here. Present: the text whose appearance ends the block, itself
// absent for a block that ends at a blank line.
std::optional<std::optional<std::string>> htmlBlockEnd(
    const NoteCharacters& line, std::size_t from, bool interruptsParagraph);
// Whether the rest of the line, from the index and column, may continue an open paragraph lazily.
bool isLazyContinuation(const NoteCharacters& line, std::size_t from, std::size_t column);

// ---- Paragraph rewriting ---------------------------------------------------------------------
// Adds backslash escapes to paragraph lines so that the parser reads tables, images, lone tildes
// and date-like list markers as literal text. Code spans and HTML-like tags are never touched,
// nor a tilde inside a web address, nor a character that already follows an odd number of
// backslashes.

struct ParagraphLine {
    std::size_t index = 0; // the line's position among the note's lines
    std::string prefix; // the markers of the quotes and list items holding the paragraph
    NoteCharacters content; // the rest of the line, leading spaces included
    // An index into content of a delimiter to escape, for a line that starts like a date.
    std::optional<std::size_t> dateMarker;
};

bool isAsciiLetter(char32_t character);
bool isAsciiPunctuation(char32_t character);

// One (line index, new line) per input line, in the same order.
std::vector<std::pair<std::size_t, std::string>> rewrittenParagraph(const std::vector<ParagraphLine>& lines);
// `codeMask` covers `content` (its part of the paragraph's code-span mask).
std::string rewrittenLine(
    const NoteCharacters& content, const std::vector<bool>& codeMask, std::optional<std::size_t> dateMarker);
// A trimmed row of only "|", "-", ":" and spaces, with at least one "-" and one "|".
bool isTableDelimiterRow(std::string_view text);
// True on every character of an inline code span, its backticks included.
std::vector<bool> codeSpanMask(const NoteCharacters& characters);
// True on every character of a word (between white space) that holds "://" or "www.".
std::vector<bool> urlWordMask(const NoteCharacters& characters);
// True on every character from a "<" followed by a letter, "/", "!" or "?" to the next ">".
std::vector<bool> tagMask(const NoteCharacters& characters);
// The index just after the image construct whose "!" is at `from` (a "[" follows it): its
// bracketed description and an optional destination or reference; from + 2 when the
// description does not close.
std::size_t imageEnd(const NoteCharacters& characters, std::size_t from);
// The characters in [from, to) with a backslash before each ASCII punctuation character.
std::string escapedPunctuation(const NoteCharacters& characters, std::size_t from, std::size_t to);
std::string escapedPunctuation(const NoteCharacters& characters);

} // namespace ContextNoteMarkdown
} // namespace quorvel
