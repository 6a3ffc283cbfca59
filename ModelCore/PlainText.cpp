#include "ModelCore/PlainText.hpp"

#include <algorithm>
#include <cstdint>

namespace quorvel::PlainText {
namespace {

// One decoded scalar and the number of bytes it took; an ill-formed sequence is one byte that
// decodes to U+FFFD.
struct Scalar {
    char32_t value;
    std::size_t length;
};

constexpr char32_t replacementCharacter = 0xFFFD;

Scalar decode(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return { lead, 1 };
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return { replacementCharacter, 1 };
    }
    if (at + length > text.size())
        return { replacementCharacter, 1 };
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return { replacementCharacter, 1 };
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return { replacementCharacter, 1 };
    return { value, length };
}

// The length of the last scalar before `end`.
std::size_t lengthBefore(std::string_view text, std::size_t end)
{
    for (std::size_t length = 1; length <= std::min<std::size_t>(4, end); ++length) {
        const auto start = end - length;
        if ((static_cast<std::uint8_t>(text[start]) & 0xC0) != 0x80)
            return decode(text, start).length == length ? length : 1;
    }
    return 1;
}

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhiteSpace(char32_t c)
{
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F
        || c == 0x205F || c == 0x3000 || isLineBreak(c);
}

template <class Predicate> std::string_view trimmedWhere(std::string_view text, Predicate drop)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const auto scalar = decode(text, start);
        if (!drop(scalar.value))
            break;
        start += scalar.length;
    }
    std::size_t end = text.size();
    while (end > start) {
        const auto length = lengthBefore(text, end);
        if (!drop(decode(text, end - length).value))
            break;
        end -= length;
    }
    return text.substr(start, end - start);
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Where the escape sequence that begins at `at` ends: a CSI (ESC [, parameters, a final byte
// from @ to ~), an OSC (ESC ], up to BEL or ESC and a backslash) or ESC with one character.
std::size_t afterEscape(std::string_view text, std::size_t at)
{
    const std::size_t kind = at + 1;
    if (kind >= text.size())
        return text.size();
    if (text[kind] == '[') {
        std::size_t end = kind + 1;
        while (end < text.size() && !(text[end] >= '@' && text[end] <= '~'))
            ++end;
        return std::min(end + 1, text.size());
    }
    if (text[kind] == ']') {
        const auto bell = text.find('\a', kind + 1);
        const auto terminator = text.find("\x1B\\", kind + 1);
        std::size_t end = text.size();
        if (bell != std::string_view::npos)
            end = bell + 1;
        if (terminator != std::string_view::npos)
            end = std::min(end, terminator + 2);
        return end;
    }
    return kind + 1;
}

} // namespace

std::string decodedReplacingInvalid(ByteView bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto scalar = decode(text, at);
        appendUtf8(out, scalar.value);
        at += scalar.length;
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    return trimmedWhere(text, isWhiteSpace);
}

std::string_view trimmedSpacesAndTabs(std::string_view text)
{
    return trimmedWhere(text, [](char32_t c) { return c == ' ' || c == '\t'; });
}

std::string_view firstLine(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto scalar = decode(text, at);
        if (isLineBreak(scalar.value))
            return text.substr(0, at);
        at += scalar.length;
    }
    return text;
}

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string withoutControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == 0x1B) {
            at = afterEscape(text, at);
        } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80
            && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
            at += 2; // a C1 control (U+0080 to U+009F)
        } else {
            if (byte == '\t')
                out += ' ';
            else if (byte >= 0x20 && byte != 0x7F)
                out += text[at];
            ++at;
        }
    }
    return out;
}

} // namespace quorvel::PlainText
