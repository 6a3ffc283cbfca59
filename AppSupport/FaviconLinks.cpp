#include "AppSupport/FaviconLinks.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_set>

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

namespace quorvel {
namespace {

// A text as a sequence of characters (grapheme clusters), each a view of its bytes. The text
// must be well-formed UTF-8 and outlive the sequence.
class Characters {
public:
    explicit Characters(std::string_view text)
        : text_(text)
        , ends_(graphemeClusterEnds(text))
    {
    }

    std::size_t size() const { return ends_.size(); }
    // Where character `index` starts; size() gives the text's end.
    std::size_t offset(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    std::string_view operator[](std::size_t index) const
    {
        return text_.substr(offset(index), ends_[index] - offset(index));
    }
    std::string_view slice(std::size_t from, std::size_t to) const
    {
        return text_.substr(offset(from), offset(to) - offset(from));
    }

    bool is(std::size_t index, char c) const
    {
        const auto character = (*this)[index];
        return character.size() == 1 && character[0] == c;
    }
    // Swift's Character.isWhitespace: the first scalar is Unicode White_Space.
    bool isWhitespace(std::size_t index) const
    {
        std::size_t position = 0;
        return quorvel::isWhitespace(nextCodePoint((*this)[index], position));
    }

private:
    std::string_view text_;
    std::vector<std::size_t> ends_;
};

// The text itself when it is well-formed UTF-8, else a repaired copy (ill-formed bytes as U+FFFD).
class WellFormedText {
public:
    explicit WellFormedText(std::string_view text)
        : text_(text)
    {
        if (!isValidUtf8(text)) {
            repaired_ = validUtf8(text);
            text_ = repaired_;
        }
    }
    std::string_view view() const { return text_; }

private:
    std::string repaired_;
    std::string_view text_;
};

// The pieces of `text` between runs of characters that `isSeparator` accepts, without empty ones.
template <class Separator> std::vector<std::string_view> split(std::string_view text, Separator isSeparator)
{
    const Characters characters(text);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t index = 0; index <= characters.size(); ++index) {
        if (index == characters.size() || isSeparator(characters, index)) {
            if (index > start)
                pieces.push_back(characters.slice(start, index));
            start = index + 1;
        }
    }
    return pieces;
}

std::vector<std::string_view> splitAtWhitespace(std::string_view text)
{
    return split(text, [](const Characters& characters, std::size_t index) { return characters.isWhitespace(index); });
}

// A whole number from 0 to 65535 in decimal digits with an optional "+" ("-" only for zero), as
// Swift's UInt16(_:) reads one.
std::optional<int> sizeNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The extension of the URL's last path component (percent escapes decoded), as Swift's
// URL.pathExtension gives it: after the last ".", not for a name that only starts with one.
std::string pathExtension(const Url& url)
{
    std::string_view path = url.path();
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string decoded;
    for (std::size_t index = 0; index < name.size(); ++index) {
        if (name[index] == '%' && index + 2 < name.size() && isHex(name[index + 1]) && isHex(name[index + 2])) {
            decoded += static_cast<char>(hexDigitValue(name[index + 1]) * 16 + hexDigitValue(name[index + 2]));
            index += 2;
        } else {
            decoded += name[index];
        }
    }
    const auto dot = decoded.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return decoded.substr(dot + 1);
}

// "&amp;" as "&", the one entity an href is decoded of.
std::string decodingAmpersands(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        if (text.substr(index, 5) == "&amp;") {
            decoded += '&';
            index += 5;
        } else {
            decoded += text[index++];
        }
    }
    return decoded;
}

// The start of the next "<link" (ASCII letters in any case, each its own character) at or after
// character `from`.
std::optional<std::size_t> findLinkTag(const Characters& characters, std::size_t from)
{
    static constexpr std::string_view pattern = "<link";
    for (std::size_t index = from; index + pattern.size() <= characters.size(); ++index) {
        bool matches = true;
        for (std::size_t offset = 0; offset < pattern.size() && matches; ++offset) {
            const auto character = characters[index + offset];
            matches = character.size() == 1
                && std::tolower(static_cast<unsigned char>(character[0])) == pattern[offset];
        }
        if (matches)
            return index;
    }
    return std::nullopt;
}

struct Candidate {
    Url url;
    int pixelSize;
    int order;
};

// A candidate for one tag's attributes, or none when the tag declares no usable icon.
std::optional<Candidate> candidate(const FaviconLinks::Attributes& attributes, const Url& base, int order)
{
    const auto value = [&attributes](std::string_view name) -> std::optional<std::string_view> {
        const auto found = attributes.find(name);
        if (found == attributes.end())
            return std::nullopt;
        return found->second;
    };

    const std::string rel = lowercased(value("rel").value_or(""));
    const auto types = splitAtWhitespace(rel);
    const auto hasType = [&types](std::string_view type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    const bool isTouchIcon = hasType("apple-touch-icon") || hasType("apple-touch-icon-precomposed");
    if (!isTouchIcon && !hasType("icon"))
        return std::nullopt;

    const auto href = value("href");
    if (!href)
        return std::nullopt;
    // An empty reference would stand for the page itself, which is no icon.
    const std::string reference = trimmingWhitespace(decodingAmpersands(*href));
    const auto url = reference.empty() ? std::nullopt : base.resolving(reference);
    if (!url || lowercased(url->scheme()) != "https")
        return std::nullopt;
    if (lowercased(value("type").value_or("")).find("svg") != std::string::npos || lowercased(pathExtension(*url)) == "svg")
        return std::nullopt;

    const int pixelSize = FaviconLinks::preferredSize(value("sizes")).value_or(isTouchIcon ? 180 : 16);
    return Candidate { *url, pixelSize, order };
}

} // namespace

std::vector<Url> FaviconLinks::iconURLs(std::string_view html, const Url& base)
{
    const WellFormedText text(html);
    const Characters characters(text.view());
    std::vector<Candidate> candidates;
    std::unordered_set<std::string> seen;

    std::size_t position = 0;
    while (const auto start = findLinkTag(characters, position)) {
        const std::size_t tagStart = *start + 5;
        std::size_t tagEnd = tagStart;
        while (tagEnd < characters.size() && !characters.is(tagEnd, '>'))
            ++tagEnd;
        position = tagEnd;

        auto found = candidate(attributes(characters.slice(tagStart, tagEnd)), base, static_cast<int>(candidates.size()));
        if (found && seen.insert(found->url.text()).second)
            candidates.push_back(std::move(*found));
    }

    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.pixelSize != b.pixelSize)
            return isNearerTo64(a.pixelSize, b.pixelSize);
        return a.order < b.order;
    });
    std::vector<Url> urls;
    urls.reserve(candidates.size());
    for (auto& item : candidates)
        urls.push_back(std::move(item.url));
    return urls;
}

FaviconLinks::Attributes FaviconLinks::attributes(std::string_view tag)
{
    const WellFormedText text(tag);
    const Characters characters(text.view());
    const std::size_t end = characters.size();
    Attributes attributes;
    const auto store = [&attributes](std::string name, std::string_view value) {
        attributes.try_emplace(std::move(name), value);
    };
    const auto skipWhitespace = [&](std::size_t& index) {
        while (index < end && characters.isWhitespace(index))
            ++index;
    };

    std::size_t index = 0;
    for (;;) {
        while (index < end && (characters.isWhitespace(index) || characters.is(index, '/')))
            ++index;
        if (index == end)
            return attributes;

        const std::size_t nameStart = index;
        while (index < end && !characters.isWhitespace(index) && !characters.is(index, '=') && !characters.is(index, '/'))
            ++index;
        if (index == nameStart)
            return attributes; // a stray "=": the rest of the tag is ignored
        std::string name = lowercased(characters.slice(nameStart, index));

        skipWhitespace(index);
        if (index == end || !characters.is(index, '=')) {
            store(std::move(name), {});
            continue;
        }
        ++index;
        skipWhitespace(index);
        if (index == end)
            return attributes;

        if (characters.is(index, '"') || characters.is(index, '\'')) {
            const char quote = characters[index][0];
            const std::size_t valueStart = ++index;
            while (index < end && !characters.is(index, quote))
                ++index;
            store(std::move(name), characters.slice(valueStart, index));
            if (index < end)
                ++index;
        } else {
            const std::size_t valueStart = index;
            while (index < end && !characters.isWhitespace(index))
                ++index;
            store(std::move(name), characters.slice(valueStart, index));
        }
    }
}

std::optional<int> FaviconLinks::preferredSize(std::optional<std::string_view> sizes)
{
    if (!sizes)
        return std::nullopt;
    const WellFormedText text(*sizes);
    const std::string lower = lowercased(text.view());
    std::optional<int> best;
    for (const auto piece : splitAtWhitespace(lower)) {
        std::optional<int> size;
        for (const auto part : split(piece, [](const Characters& characters, std::size_t index) {
                 return characters.is(index, 'x');
             })) {
            if (const auto number = sizeNumber(part))
                size = std::max(size.value_or(0), *number);
        }
        if (size && (!best || isNearerTo64(*size, *best)))
            best = size;
    }
    return best;
}

bool FaviconLinks::isNearerTo64(int a, int b)
{
    const auto distance = [](int size) { return size < 64 ? std::int64_t { 64 } - size : std::int64_t { size } - 64; };
    if (distance(a) != distance(b))
        return distance(a) < distance(b);
    return a > b;
}

} // namespace quorvel
