// The line scanner: follows the block structure of a note text line by line and hands the lines
// of each paragraph to the paragraph rewriter.

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

#include <algorithm>
#include <variant>

namespace quorvel::ContextNoteMarkdown {
namespace {

bool isSpaceOrTab(char32_t character)
{
    return character == U' ' || character == U'\t';
}

bool isAsciiDigit(char32_t character)
{
    return character >= U'0' && character <= U'9';
}

bool isBlank(const NoteCharacters& line, std::size_t from)
{
    for (std::size_t index = from; index < line.size(); ++index) {
        if (!isSpaceOrTab(line[index]))
            return false;
    }
    return true;
}

bool isHtmlBlockTag(std::string_view name)
{
    return std::binary_search(htmlBlockTags.begin(), htmlBlockTags.end(), name);
}

static_assert(std::is_sorted(htmlBlockTags.begin(), htmlBlockTags.end()));

// White space as regular expressions read "\s": tab, line feed, form feed, carriage return and
// the separators (Unicode White_Space without line tabulation and next line).
bool skipsWhitespace(std::string_view text, std::size_t& offset)
{
    std::size_t next = offset;
    const char32_t codePoint = nextCodePoint(text, next);
    if (!isWhitespace(codePoint) || codePoint == U'\v' || codePoint == 0x85)
        return false;
    offset = next;
    return true;
}

// Whether the lower-cased text is one complete opening or closing tag and nothing but white space
// after it: ^</?[a-z][a-z0-9-]*(\s[^<>]*)?/?>\s*$ (a hand-written matcher, linear on any input).
bool isCompleteTagLine(std::string_view text)
{
    std::size_t offset = 1; // after "<"
    if (offset < text.size() && text[offset] == '/')
        ++offset;
    if (offset >= text.size() || text[offset] < 'a' || text[offset] > 'z')
        return false;
    while (offset < text.size()
        && ((text[offset] >= 'a' && text[offset] <= 'z') || (text[offset] >= '0' && text[offset] <= '9')
            || text[offset] == '-'))
        ++offset;
    if (offset < text.size() && skipsWhitespace(text, offset)) {
        // Attributes: anything but "<" and ">" up to the closing ">" (a "/" before it included).
        offset = text.find_first_of("<>", offset);
        if (offset == std::string_view::npos || text[offset] != '>')
            return false;
    } else if (offset < text.size() && text[offset] == '/') {
        ++offset;
    }
    if (offset >= text.size() || text[offset] != '>')
        return false;
    ++offset;
    while (offset < text.size()) {
        if (!skipsWhitespace(text, offset))
            return false;
    }
    return true;
}

// State of the scan of one text.
class LineScanner {
public:
    explicit LineScanner(std::string_view text)
    {
        for (std::size_t start = 0;;) {
            const std::size_t end = text.find('\n', start);
            lines_.emplace_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    std::string result() &&
    {
        for (std::size_t index = 0; index < lines_.size(); ++index)
            scan(index);
        flushParagraph();
        closeHtmlBlock();
        std::string joined;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            if (index > 0)
                joined += '\n';
            joined += lines_[index];
        }
        return joined;
    }

private:
    struct Container {
        std::size_t contentColumn; // 0 for a quote
        bool isQuote;
    };
    struct Fence {
        char32_t character;
        std::size_t length;
        std::size_t depth; // containers open when it began
    };
    struct HtmlBlock {
        std::optional<std::string> end; // absent: ends at a blank line
        std::size_t depth;
        std::vector<std::pair<std::size_t, std::size_t>> lines; // line index, start of its content
        std::size_t characters = 0;
    };

    // What opening the next container on a line would do.
    struct ContainerStart {
        bool isQuote = false;
        std::size_t marker = 0; // the character to escape to keep it from opening
        std::size_t position = 0; // where the content starts
        std::size_t column = 0; // the column there, the content column of a list item
    };
    struct NoContainer {
        std::optional<std::size_t> dateDelimiter; // the line is paragraph text starting like a date
    };

    void scan(std::size_t index)
    {
        NoteCharacters line(lines_[index]);
        std::size_t position = 0;
        std::size_t column = 0;

        // Open containers, outermost first, as far as they continue on this line.
        std::size_t matched = 0;
        const bool lineIsBlank = isBlank(line, 0);
        for (; matched < containers_.size(); ++matched) {
            const Container& container = containers_[matched];
            if (container.isQuote) {
                const auto marker = quoteMarker(line, position, column);
                if (!marker)
                    break;
                position = marker->index;
                column = marker->column;
            } else if (!lineIsBlank && column < container.contentColumn) {
                std::size_t reached = position;
                std::size_t reachedColumn = column;
                while (reachedColumn < container.contentColumn && reached < line.size() && isSpaceOrTab(line[reached]))
                    reachedColumn
                        = line[reached++] == U'\t' ? reachedColumn - reachedColumn % 4 + 4 : reachedColumn + 1;
                if (reachedColumn < container.contentColumn)
                    break;
                position = reached;
                column = reachedColumn;
            }
        }
        if (matched < containers_.size()) {
            if (!paragraph_.empty() && isLazyContinuation(line, position, column)) {
                paragraph_.push_back(
                    { index, std::string(line.text(0, position)), line.slice(position, line.size()), {} });
                return;
            }
            containers_.resize(matched);
            flushParagraph();
        }

        if (fence_) {
            if (containers_.size() >= fence_->depth) {
                if (isClosingFence(line, position, fence_->character, fence_->length))
                    fence_.reset();
                return;
            }
            fence_.reset();
        }

        if (htmlBlock_) {
            if (containers_.size() >= htmlBlock_->depth) {
                continueHtmlBlock(index, line, position, column);
                return;
            }
            closeHtmlBlock();
        }

        // New containers.
        std::optional<std::size_t> dateDelimiter;
        for (;;) {
            const auto start = containerStart(line, position, column, !paragraph_.empty());
            if (const auto* stop = std::get_if<NoContainer>(&start)) {
                dateDelimiter = stop->dateDelimiter;
                break;
            }
            const auto& opening = std::get<ContainerStart>(start);
            if (containers_.size() == maxNestingDepth) {
                // Deeper nesting stays literal: the escaped marker keeps the parser from opening
                // it too, and the line goes on as paragraph text.
                line = escapingMarker(index, line, opening.marker);
                break;
            }
            flushParagraph();
            containers_.push_back({ opening.isQuote ? 0 : opening.column, opening.isQuote });
            position = opening.position;
            column = opening.column;
        }

        // The leaf part of the line.
        const Indentation indent = indentation(line, position, column);
        const std::size_t rest = position + indent.characters;
        if (rest == line.size()) {
            flushParagraph();
            return;
        }
        if (indent.columns >= 4) {
            if (!paragraph_.empty())
                paragraph_.push_back(
                    { index, std::string(line.text(0, position)), line.slice(position, line.size()), {} });
            return; // otherwise indented code, left as it is
        }
        if (const auto fence = fenceOpening(line, rest)) {
            flushParagraph();
            fence_ = Fence { fence->character, fence->length, containers_.size() };
            return;
        }
        if (auto end = htmlBlockEnd(line, rest, !paragraph_.empty())) {
            flushParagraph();
            htmlBlock_ = HtmlBlock { std::move(*end), containers_.size() };
            addHtmlLine(index, line, position);
            if (htmlBlock_->end
                && lowercased(line.text(rest + 1, line.size())).find(*htmlBlock_->end) != std::string::npos)
                closeHtmlBlock();
            return;
        }

        ParagraphLine paragraphLine { index, std::string(line.text(0, position)), line.slice(position, line.size()),
            dateDelimiter ? std::optional(*dateDelimiter - position) : std::nullopt };
        if (!paragraph_.empty() && isSetextUnderline(line, rest)) {
            paragraph_.push_back(std::move(paragraphLine));
            flushParagraph();
        } else if (isATXHeading(line, rest) || isThematicBreak(line, rest)) {
            flushParagraph();
            paragraph_.push_back(std::move(paragraphLine));
            flushParagraph();
        } else {
            paragraph_.push_back(std::move(paragraphLine));
        }
    }

    // Whether a quote or list item opens at the position, and where its content starts.
    static std::variant<ContainerStart, NoContainer> containerStart(
        const NoteCharacters& line, std::size_t position, std::size_t column, bool paragraphIsOpen)
    {
        const Indentation indent = indentation(line, position, column);
        const std::size_t at = position + indent.characters;
        if (indent.columns <= 3 && at < line.size() && line[at] == U'>') {
            const auto marker = quoteMarker(line, position, column);
            return ContainerStart { true, at, marker->index, marker->column };
        }
        if (indent.columns >= 4 || at == line.size() || isThematicBreak(line, at))
            return NoContainer {};
        const auto marker = listMarker(line, at);
        if (!marker)
            return NoContainer {};
        const std::size_t content = marker->contentIndex;
        const auto delimiter = orderedDelimiter(line, at);
        if (paragraphIsOpen) {
            bool interrupts = !isBlank(line, content);
            if (delimiter) {
                const std::string_view digits = line.text(at, *delimiter);
                interrupts = interrupts && digits.find_first_not_of('0') == digits.size() - 1 && digits.back() == '1';
            }
            if (!interrupts)
                return NoContainer {};
        }
        if (marker->dateDelimiter)
            return NoContainer { marker->dateDelimiter };
        const std::size_t afterMarker = column + indent.columns + (content - at);
        const Indentation spaces = indentation(line, content, afterMarker);
        ContainerStart start { false, delimiter ? *delimiter : at, 0, 0 };
        if (content + spaces.characters == line.size() || spaces.columns > 4) {
            start.column = afterMarker + 1;
            start.position = std::min(content + 1, line.size());
        } else {
            start.column = afterMarker + spaces.columns;
            start.position = content + spaces.characters;
        }
        return start;
    }

    NoteCharacters escapingMarker(std::size_t index, const NoteCharacters& line, std::size_t marker)
    {
        NoteCharacters escaped = line.inserting(marker, '\\');
        lines_[index] = escaped.text();
        return escaped;
    }

    void continueHtmlBlock(std::size_t index, NoteCharacters& line, std::size_t position, std::size_t column)
    {
        // The parser may read this line differently from the scan (its HTML rules are stricter
        // in places), so containers it could open here are held to the same depth limit.
        std::size_t depth = containers_.size();
        for (std::size_t from = position, at = column;;) {
            const auto start = containerStart(line, from, at, false);
            const auto* opening = std::get_if<ContainerStart>(&start);
            if (!opening)
                break;
            if (depth == maxNestingDepth) {
                line = escapingMarker(index, line, opening->marker);
                break;
            }
            ++depth;
            from = opening->position;
            at = opening->column;
        }
        addHtmlLine(index, line, position);
        const bool ends = htmlBlock_->end
            ? lowercased(line.text(position, line.size())).find(*htmlBlock_->end) != std::string::npos
            : isBlank(line, position);
        if (ends)
            closeHtmlBlock();
    }

    void addHtmlLine(std::size_t index, const NoteCharacters& line, std::size_t position)
    {
        htmlBlock_->lines.emplace_back(index, position);
        htmlBlock_->characters += line.size() - position;
    }

    // An HTML block too long to parse safely is kept as literal text.
    void closeHtmlBlock()
    {
        if (htmlBlock_ && htmlBlock_->characters > maxInlineBlockLength) {
            for (const auto& [index, position] : htmlBlock_->lines) {
                const NoteCharacters line(lines_[index]);
                lines_[index] = std::string(line.text(0, position)) + escapedPunctuation(line, position, line.size());
            }
        }
        htmlBlock_.reset();
    }

    void flushParagraph()
    {
        if (paragraph_.empty())
            return;
        std::size_t characters = 0;
        for (const ParagraphLine& line : paragraph_)
            characters += line.content.size();
        if (characters > maxInlineBlockLength) {
            // Too long to parse safely: kept as literal text.
            for (const ParagraphLine& line : paragraph_)
                lines_[line.index] = line.prefix + escapedPunctuation(line.content);
        } else {
            for (auto& [index, newLine] : rewrittenParagraph(paragraph_))
                lines_[index] = std::move(newLine);
        }
        paragraph_.clear();
    }

    std::vector<std::string> lines_;
    std::vector<Container> containers_;
    std::vector<ParagraphLine> paragraph_;
    std::optional<Fence> fence_;
    std::optional<HtmlBlock> htmlBlock_;
};

} // namespace

std::string preprocessed(std::string_view text)
{
    return LineScanner(validUtf8(text)).result();
}

Indentation indentation(const NoteCharacters& line, std::size_t from, std::size_t column)
{
    Indentation indent;
    for (std::size_t index = from; index < line.size() && isSpaceOrTab(line[index]); ++index) {
        const std::size_t at = column + indent.columns;
        indent.columns += line[index] == U'\t' ? 4 - at % 4 : 1;
        ++indent.characters;
    }
    return indent;
}

std::optional<Position> quoteMarker(const NoteCharacters& line, std::size_t from, std::size_t column)
{
    const Indentation indent = indentation(line, from, column);
    const std::size_t at = from + indent.characters;
    if (indent.columns > 3 || at >= line.size() || line[at] != U'>')
        return std::nullopt;
    Position after { at + 1, column + indent.columns + 1 };
    if (after.index < line.size() && line[after.index] == U' ') {
        ++after.index;
        ++after.column;
    }
    return after;
}

std::optional<std::size_t> orderedDelimiter(const NoteCharacters& line, std::size_t at)
{
    std::size_t index = at;
    while (index < line.size() && index - at < 9 && isAsciiDigit(line[index]))
        ++index;
    if (index == at || index >= line.size() || (line[index] != U'.' && line[index] != U')'))
        return std::nullopt;
    if (index + 1 < line.size() && !isSpaceOrTab(line[index + 1]))
        return std::nullopt;
    return index;
}

std::optional<ListMarker> listMarker(const NoteCharacters& line, std::size_t at)
{
    if (at >= line.size())
        return std::nullopt;
    const char32_t character = line[at];
    if (character == U'-' || character == U'*' || character == U'+') {
        if (at + 1 < line.size() && !isSpaceOrTab(line[at + 1]))
            return std::nullopt;
        return ListMarker { at + 1, std::nullopt };
    }
    const auto delimiter = orderedDelimiter(line, at);
    if (!delimiter)
        return std::nullopt;
    ListMarker marker { *delimiter + 1, std::nullopt };
    std::size_t next = *delimiter + 1;
    while (next < line.size() && line[next] == U' ')
        ++next;
    if (next > *delimiter + 1 && orderedDelimiter(line, next))
        marker.dateDelimiter = delimiter;
    return marker;
}

bool isThematicBreak(const NoteCharacters& line, std::size_t from)
{
    std::size_t count = 0;
    char32_t first = 0;
    for (std::size_t index = from; index < line.size(); ++index) {
        const char32_t character = line[index];
        if (isSpaceOrTab(character))
            continue;
        if (count == 0 && character != U'-' && character != U'*' && character != U'_')
            return false;
        if (count == 0)
            first = character;
        else if (character != first)
            return false;
        ++count;
    }
    return count >= 3;
}

bool isATXHeading(const NoteCharacters& line, std::size_t from)
{
    std::size_t index = from;
    while (index < line.size() && line[index] == U'#')
        ++index;
    const std::size_t hashes = index - from;
    return hashes >= 1 && hashes <= 6 && (index == line.size() || isSpaceOrTab(line[index]));
}

std::optional<FenceOpening> fenceOpening(const NoteCharacters& line, std::size_t from)
{
    if (from >= line.size() || (line[from] != U'`' && line[from] != U'~'))
        return std::nullopt;
    const char32_t fence = line[from];
    std::size_t index = from;
    while (index < line.size() && line[index] == fence)
        ++index;
    const std::size_t length = index - from;
    if (length < 3)
        return std::nullopt;
    if (fence == U'`') {
        for (; index < line.size(); ++index) {
            if (line[index] == U'`')
                return std::nullopt;
        }
    }
    return FenceOpening { fence, length };
}

bool isClosingFence(const NoteCharacters& line, std::size_t from, char32_t fence, std::size_t length)
{
    std::size_t index = from;
    while (index < line.size() && index - from < 3 && line[index] == U' ')
        ++index;
    const std::size_t runStart = index;
    while (index < line.size() && line[index] == fence)
        ++index;
    return index - runStart >= length && isBlank(line, index);
}

bool isSetextUnderline(const NoteCharacters& line, std::size_t from)
{
    std::size_t end = line.size();
    while (end > from && isSpaceOrTab(line[end - 1]))
        --end;
    if (end == from || (line[from] != U'=' && line[from] != U'-'))
        return false;
    for (std::size_t index = from; index < end; ++index) {
        if (line[index] != line[from])
            return false;
    }
    return true;
}

std::optional<std::optional<std::string>> htmlBlockEnd(
    const NoteCharacters& line, std::size_t from, bool interruptsParagraph)
{
    if (from >= line.size() || line[from] != U'<')
        return std::nullopt;
    const std::string text = lowercased(line.text(from, line.size()));
    const auto startsWith = [&](std::string_view prefix) { return text.starts_with(prefix); };
    if (startsWith("<!--"))
        return std::optional<std::string>("-->");
    if (startsWith("<?"))
        return std::optional<std::string>("?>");
    if (startsWith("<![cdata["))
        return std::optional<std::string>("]]>");
    if (startsWith("<!") && text.size() > 2 && isAsciiLetter(static_cast<unsigned char>(text[2])))
        return std::optional<std::string>(">");

    const bool isClosing = startsWith("</");
    std::size_t nameEnd = isClosing ? 2 : 1;
    const std::size_t nameStart = nameEnd;
    while (nameEnd < text.size()
        && (isAsciiLetter(static_cast<unsigned char>(text[nameEnd]))
            || isAsciiDigit(static_cast<unsigned char>(text[nameEnd])) || text[nameEnd] == '-'))
        ++nameEnd;
    const std::string_view name = std::string_view(text).substr(nameStart, nameEnd - nameStart);
    if (name.empty() || !isAsciiLetter(static_cast<unsigned char>(name.front())))
        return std::nullopt;
    if (nameEnd < text.size() && text[nameEnd] != ' ' && text[nameEnd] != '\t' && text[nameEnd] != '>'
        && text[nameEnd] != '/')
        return std::nullopt;
    if (!isClosing && (name == "script" || name == "pre" || name == "style" || name == "textarea"))
        return std::optional<std::string>("</" + std::string(name) + ">");
    if (isHtmlBlockTag(name))
        return std::optional<std::optional<std::string>>(std::optional<std::string>());
    if (!interruptsParagraph && isCompleteTagLine(text))
        return std::optional<std::optional<std::string>>(std::optional<std::string>());
    return std::nullopt;
}

bool isLazyContinuation(const NoteCharacters& line, std::size_t from, std::size_t column)
{
    const Indentation indent = indentation(line, from, column);
    const std::size_t rest = from + indent.characters;
    if (rest == line.size())
        return false;
    if (indent.columns >= 4)
        return true;
    return line[rest] != U'>' && !listMarker(line, rest) && !isThematicBreak(line, rest) && !isATXHeading(line, rest)
        && !fenceOpening(line, rest) && !htmlBlockEnd(line, rest, true);
}

} // namespace quorvel::ContextNoteMarkdown
