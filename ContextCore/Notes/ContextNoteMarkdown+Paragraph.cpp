// Paragraph rewriting: escapes that keep tables, images, lone tildes and date-like list markers
// literal. Every function here takes time linear in its input (up to a logarithm for images).

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"

#include "Foundation/Text.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace quorvel::ContextNoteMarkdown {
namespace {

// How many backslashes stand directly before each character.
std::vector<std::size_t> backslashesBefore(const NoteCharacters& characters)
{
    std::vector<std::size_t> counts(characters.size(), 0);
    for (std::size_t index = 1; index < characters.size(); ++index)
        counts[index] = characters[index - 1] == U'\\' ? counts[index - 1] + 1 : 0;
    return counts;
}

// Finds the ends of image constructs in one line. Scanning each image's brackets and
// parentheses afresh would take quadratic time on a line of many unclosed images, so the
// brackets are matched once for the whole line and destinations are answered from prefix sums.
//
// A backslash skips itself and the next character wherever a scan starts (scans start on a
// bracket or parenthesis, never inside a run of backslashes), so which characters count is the
// same for every scan: those that are not backslashes and follow an even number of them.
class ImageScanner {
public:
    explicit ImageScanner(const NoteCharacters& characters)
        : characters_(characters)
        , size_(characters.size())
        , bracketMatch_(size_, none)
        , parenMatch_(size_, none)
        , nextAngle_(size_ + 1, none)
        , allParens_(size_ + 1, 0)
        , outsideAngleParens_(size_ + 1, 0)
    {
        const std::vector<std::size_t> backslashes = backslashesBefore(characters);
        std::vector<std::size_t> openBrackets;
        std::vector<std::size_t> openParens;
        bool insideAngle = false; // after a "<" with no ">" since
        for (std::size_t index = 0; index < size_; ++index) {
            const char32_t character = characters[index];
            const bool counts = character != U'\\' && backslashes[index] % 2 == 0;
            std::int64_t step = 0;
            if (counts && character == U'[') {
                openBrackets.push_back(index);
            } else if (counts && character == U']' && !openBrackets.empty()) {
                bracketMatch_[openBrackets.back()] = index;
                openBrackets.pop_back();
            } else if (counts && character == U'(') {
                openParens.push_back(index);
                step = 1;
            } else if (counts && character == U')') {
                if (!openParens.empty()) {
                    parenMatch_[openParens.back()] = index;
                    openParens.pop_back();
                }
                step = -1;
            }
            allParens_[index + 1] = allParens_[index] + step;
            outsideAngleParens_[index + 1] = outsideAngleParens_[index] + (insideAngle ? 0 : step);
            if (step < 0 && !insideAngle)
                closingsOutsideAngles_[outsideAngleParens_[index + 1]].push_back(index);
            if (counts && character == U'<')
                insideAngle = true;
            else if (counts && character == U'>')
                insideAngle = false;
            isAngle_.push_back(counts && (character == U'<' || character == U'>'));
        }
        for (std::size_t index = size_; index-- > 0;)
            nextAngle_[index] = isAngle_[index] ? index : nextAngle_[index + 1];
    }

    std::size_t end(std::size_t from) const
    {
        const std::size_t description = bracketMatch_[from + 1];
        if (description == none)
            return from + 2;
        const std::size_t next = description + 1;
        if (next == size_)
            return next;
        if (characters_[next] == U'(')
            return destinationEnd(next);
        if (characters_[next] == U'[')
            return bracketMatch_[next] == none ? next : bracketMatch_[next] + 1;
        return next;
    }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // From the "(" at `open`: parentheses count until the first "<" or ">"; from there on only
    // those outside angle brackets count. The destination ends where the depth returns to 0.
    std::size_t destinationEnd(std::size_t open) const
    {
        const std::size_t angle = nextAngle_[open];
        const std::size_t match = parenMatch_[open];
        if (match != none && (angle == none || match < angle))
            return match + 1;
        if (angle == none)
            return open;
        const std::int64_t depth = allParens_[angle] - allParens_[open];
        const auto closings = closingsOutsideAngles_.find(outsideAngleParens_[angle] - depth);
        if (closings == closingsOutsideAngles_.end())
            return open;
        const auto closing = std::lower_bound(closings->second.begin(), closings->second.end(), angle);
        return closing == closings->second.end() ? open : *closing + 1;
    }

    const NoteCharacters& characters_;
    std::size_t size_;
    std::vector<std::size_t> bracketMatch_; // "[" -> its "]"
    std::vector<std::size_t> parenMatch_; // "(" -> its ")", angle brackets not considered
    std::vector<bool> isAngle_;
    std::vector<std::size_t> nextAngle_; // the first "<" or ">" at or after an index
    std::vector<std::int64_t> allParens_; // depth before an index, every parenthesis counted
    std::vector<std::int64_t> outsideAngleParens_; // the same, counting those outside angle brackets
    // Depth reached -> indices of the ")" outside angle brackets that step down to it, ascending.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> closingsOutsideAngles_;
};

bool containsSequence(const NoteCharacters& characters, std::size_t from, std::size_t to, std::u32string_view sequence)
{
    for (std::size_t start = from; start + sequence.size() <= to; ++start) {
        std::size_t matched = 0;
        while (matched < sequence.size() && characters[start + matched] == sequence[matched])
            ++matched;
        if (matched == sequence.size())
            return true;
    }
    return false;
}

} // namespace

bool isAsciiLetter(char32_t character)
{
    return (character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z');
}

bool isAsciiPunctuation(char32_t character)
{
    return (character >= 0x21 && character <= 0x2F) || (character >= 0x3A && character <= 0x40)
        || (character >= 0x5B && character <= 0x60) || (character >= 0x7B && character <= 0x7E);
}

std::vector<std::pair<std::size_t, std::string>> rewrittenParagraph(const std::vector<ParagraphLine>& lines)
{
    // A delimiter row under a row holding "|" starts a table; the rows after it holding "|"
    // belong to it.
    std::vector<bool> holdsPipe;
    std::vector<bool> isDelimiterRow;
    for (const ParagraphLine& line : lines) {
        const std::string trimmed = trimmingWhitespace(line.content.text());
        holdsPipe.push_back(trimmed.find('|') != std::string::npos);
        isDelimiterRow.push_back(isTableDelimiterRow(trimmed));
    }
    std::vector<bool> isTableRow(lines.size(), false);
    for (std::size_t index = 1; index < lines.size(); ++index) {
        if (isTableRow[index] || !isDelimiterRow[index] || !holdsPipe[index - 1])
            continue;
        isTableRow[index - 1] = isTableRow[index] = true;
        for (std::size_t row = index + 1; row < lines.size() && holdsPipe[row]; ++row)
            isTableRow[row] = true;
    }

    // Code spans may run across lines, so they are found once in the paragraph as a whole.
    NoteCharacters paragraph;
    std::vector<std::size_t> offsets;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        offsets.push_back(paragraph.size());
        if (!isTableRow[index])
            paragraph.append(lines[index].content);
        paragraph.append('\n');
    }
    const std::vector<bool> codeMask = codeSpanMask(paragraph);

    std::vector<std::pair<std::size_t, std::string>> rewritten;
    rewritten.reserve(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ParagraphLine& line = lines[index];
        std::string newLine = line.prefix;
        if (isTableRow[index]) {
            newLine += escapedPunctuation(line.content);
        } else {
            const auto begin = codeMask.begin() + static_cast<std::ptrdiff_t>(offsets[index]);
            const std::vector<bool> lineMask(begin, begin + static_cast<std::ptrdiff_t>(line.content.size()));
            newLine += rewrittenLine(line.content, lineMask, line.dateMarker);
        }
        rewritten.emplace_back(line.index, std::move(newLine));
    }
    return rewritten;
}

std::string rewrittenLine(
    const NoteCharacters& content, const std::vector<bool>& codeMask, std::optional<std::size_t> dateMarker)
{
    const std::vector<bool> urlMask = urlWordMask(content);
    const std::vector<bool> tags = tagMask(content);
    const std::vector<std::size_t> backslashes = backslashesBefore(content);
    std::optional<ImageScanner> images; // made for the first image only
    std::string result;
    result.reserve(content.text().size());
    const std::size_t size = content.size();
    for (std::size_t index = 0; index < size;) {
        const char32_t character = content[index];
        if (dateMarker == index && !codeMask[index]) {
            result += '\\';
        } else if (codeMask[index] || tags[index] || backslashes[index] % 2 == 1) {
            // kept as it is
        } else if (character == U'~' && !urlMask[index] && (index == 0 || content[index - 1] != U'~')
            && (index + 1 == size || content[index + 1] != U'~')) {
            result += '\\';
        } else if (character == U'!' && index + 1 < size && content[index + 1] == U'[') {
            if (!images)
                images.emplace(content);
            const std::size_t end = images->end(index);
            result += escapedPunctuation(content, index, end);
            index = end;
            continue;
        }
        content.appendCharacter(index, result);
        ++index;
    }
    return result;
}

bool isTableDelimiterRow(std::string_view text)
{
    return text.find('-') != std::string_view::npos && text.find('|') != std::string_view::npos
        && std::all_of(text.begin(), text.end(),
            [](char byte) { return byte == '|' || byte == '-' || byte == ':' || byte == ' '; });
}

std::vector<bool> codeSpanMask(const NoteCharacters& characters)
{
    struct BacktickRun {
        std::size_t start;
        std::size_t length;
        bool escaped;
    };
    const std::vector<std::size_t> backslashes = backslashesBefore(characters);
    std::vector<BacktickRun> runs;
    for (std::size_t index = 0; index < characters.size();) {
        if (characters[index] != U'`') {
            ++index;
            continue;
        }
        const std::size_t start = index;
        while (index < characters.size() && characters[index] == U'`')
            ++index;
        runs.push_back({ start, index - start, backslashes[start] % 2 == 1 });
    }

    // Runs by length, each list with a cursor that only moves forward as the walk does.
    struct RunsOfLength {
        std::vector<std::size_t> runs;
        std::size_t next = 0;
    };
    std::unordered_map<std::size_t, RunsOfLength> byLength;
    for (std::size_t run = 0; run < runs.size(); ++run)
        byLength[runs[run].length].runs.push_back(run);

    std::vector<bool> mask(characters.size(), false);
    for (std::size_t run = 0; run < runs.size();) {
        const std::size_t length = runs[run].escaped ? runs[run].length - 1 : runs[run].length;
        const auto candidates = length > 0 ? byLength.find(length) : byLength.end();
        if (candidates == byLength.end()) {
            ++run;
            continue;
        }
        RunsOfLength& sameLength = candidates->second;
        while (sameLength.next < sameLength.runs.size() && sameLength.runs[sameLength.next] <= run)
            ++sameLength.next;
        if (sameLength.next == sameLength.runs.size()) {
            ++run;
            continue;
        }
        const std::size_t closing = sameLength.runs[sameLength.next];
        const std::size_t from = runs[run].start + (runs[run].escaped ? 1 : 0);
        const std::size_t to = runs[closing].start + runs[closing].length;
        std::fill(
            mask.begin() + static_cast<std::ptrdiff_t>(from), mask.begin() + static_cast<std::ptrdiff_t>(to), true);
        run = closing + 1;
    }
    return mask;
}

std::vector<bool> urlWordMask(const NoteCharacters& characters)
{
    std::vector<bool> mask(characters.size(), false);
    for (std::size_t index = 0; index < characters.size();) {
        if (characters.isWhitespace(index)) {
            ++index;
            continue;
        }
        const std::size_t start = index;
        while (index < characters.size() && !characters.isWhitespace(index))
            ++index;
        if (containsSequence(characters, start, index, U"://") || containsSequence(characters, start, index, U"www."))
            std::fill(mask.begin() + static_cast<std::ptrdiff_t>(start),
                mask.begin() + static_cast<std::ptrdiff_t>(index), true);
    }
    return mask;
}

std::vector<bool> tagMask(const NoteCharacters& characters)
{
    std::vector<bool> mask(characters.size(), false);
    for (std::size_t index = 0; index + 1 < characters.size(); ++index) {
        const char32_t next = characters[index + 1];
        if (characters[index] != U'<' || !(isAsciiLetter(next) || next == U'/' || next == U'!' || next == U'?'))
            continue;
        std::size_t close = index + 1;
        while (close < characters.size() && characters[close] != U'>')
            ++close;
        if (close == characters.size())
            break; // no ">" follows, so no later "<" finds one either
        std::fill(mask.begin() + static_cast<std::ptrdiff_t>(index),
            mask.begin() + static_cast<std::ptrdiff_t>(close) + 1, true);
        index = close;
    }
    return mask;
}

std::size_t imageEnd(const NoteCharacters& characters, std::size_t from)
{
    return ImageScanner(characters).end(from);
}

std::string escapedPunctuation(const NoteCharacters& characters, std::size_t from, std::size_t to)
{
    std::string result;
    result.reserve(characters.text(from, to).size() + (to - from));
    for (std::size_t index = from; index < to; ++index) {
        if (isAsciiPunctuation(characters[index]))
            result += '\\';
        characters.appendCharacter(index, result);
    }
    return result;
}

std::string escapedPunctuation(const NoteCharacters& characters)
{
    return escapedPunctuation(characters, 0, characters.size());
}

} // namespace quorvel::ContextNoteMarkdown
