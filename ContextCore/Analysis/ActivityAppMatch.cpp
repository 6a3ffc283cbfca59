#include "ContextCore/Analysis/ActivityAppMatch.hpp"

#include "Foundation/Text.hpp"
#include "Foundation/Utf8.hpp"

#include <tuple>
#include <vector>

namespace quorvel::ActivityAppMatch {

namespace {

// A text as its characters, each in its composed form so that canonically equivalent spellings
// compare equal.
using Characters = std::vector<std::string>;

Characters characters(std::string_view text)
{
    Characters result = graphemeClusters(text);
    for (std::string& character : result)
        character = nfc(character);
    return result;
}

bool isAsciiLetterOrDigit(const std::string& character)
{
    if (character.size() != 1)
        return false;
    const char c = character.front();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isWhitespaceCharacter(const std::string& character)
{
    std::size_t offset = 0;
    return !character.empty() && isWhitespace(nextCodePoint(character, offset));
}

bool isWordOpener(const std::string& character)
{
    return character == "," || character == "(" || character == "/" || character == "\u00B7";
}

bool startsWith(const Characters& text, std::size_t at, const Characters& prefix)
{
    if (text.size() - at < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin() + static_cast<std::ptrdiff_t>(at));
}

std::optional<std::size_t> wordPosition(const Characters& needle, const Characters& text)
{
    if (needle.empty())
        return std::nullopt;
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
        if (!startsWith(text, at, needle))
            continue;
        const std::size_t after = at + needle.size();
        if (after < text.size() && isAsciiLetterOrDigit(text[after]))
            continue;
        std::size_t before = at;
        while (before > 0 && isWhitespaceCharacter(text[before - 1]))
            --before;
        if (before == 0 || isWordOpener(text[before - 1]))
            return at;
    }
    return std::nullopt;
}

// Drops every "(...)" part: an opening parenthesis up to the next closing one.
std::string withoutParenthesizedParts(std::string_view name)
{
    std::string result;
    std::size_t from = 0;
    while (from < name.size()) {
        const std::size_t open = name.find('(', from);
        const std::size_t close = open == std::string_view::npos ? open : name.find(')', open + 1);
        if (close == std::string_view::npos) {
            result.append(name.substr(from));
            break;
        }
        result.append(name.substr(from, open - from));
        from = close + 1;
    }
    return result;
}

std::vector<Characters> words(const std::string& name)
{
    std::vector<Characters> result;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t space = std::min(name.find(' ', from), name.size());
        if (space > from)
            result.push_back(characters(std::string_view(name).substr(from, space - from)));
        from = space + 1;
    }
    return result;
}

bool isBetter(const Match& candidate, const Match& best)
{
    return std::make_tuple(-candidate.position, candidate.length, !candidate.partial)
        > std::make_tuple(-best.position, best.length, !best.partial);
}

std::optional<Match> match(std::string_view name, const Characters& text)
{
    const std::string cleaned = lowercased(trimmingWhitespace(withoutParenthesizedParts(name)));
    if (cleaned.empty())
        return std::nullopt;
    const std::vector<Characters> nameWords = words(cleaned);

    std::optional<Match> best;
    const auto consider = [&](const Match& candidate) {
        if (!best || isBetter(candidate, *best))
            best = candidate;
    };
    const Characters whole = characters(cleaned);
    if (const auto position = wordPosition(whole, text))
        consider({ false, static_cast<int>(*position), static_cast<int>(whole.size()) });
    for (std::size_t first = 0; first < nameWords.size(); ++first) {
        if (nameWords[first].size() < 3)
            continue;
        const auto position = wordPosition(nameWords[first], text);
        if (!position)
            continue;
        Characters joined;
        std::size_t length = 0;
        for (std::size_t last = first; last < nameWords.size(); ++last) {
            if (last > first)
                joined.push_back(" ");
            joined.insert(joined.end(), nameWords[last].begin(), nameWords[last].end());
            const std::size_t after = *position + joined.size();
            if (!startsWith(text, *position, joined) || (after < text.size() && isAsciiLetterOrDigit(text[after])))
                break;
            length = joined.size();
        }
        consider({ true, static_cast<int>(*position), static_cast<int>(length) });
    }
    return best;
}

} // namespace

std::optional<int> wordPosition(std::string_view needle, std::string_view text)
{
    const auto position = wordPosition(characters(needle), characters(text));
    if (!position)
        return std::nullopt;
    return static_cast<int>(*position);
}

std::optional<Match> match(std::string_view name, std::string_view lowercasedText)
{
    return match(name, characters(lowercasedText));
}

std::optional<std::int64_t> bestApp(std::string_view text, std::span<const App> apps)
{
    const Characters lowercasedText = characters(lowercased(text));
    const App* bestApp = nullptr;
    Match bestMatch;
    for (const App& app : apps) {
        const auto found = match(app.name, lowercasedText);
        if (!found)
            continue;
        const auto rank = [](const Match& match, const App& app) {
            return std::make_tuple(-match.position, match.length, !match.partial, app.frameCount, -app.firstIndex);
        };
        if (!bestApp || rank(*found, app) > rank(bestMatch, *bestApp)) {
            bestApp = &app;
            bestMatch = *found;
        }
    }
    if (!bestApp)
        return std::nullopt;
    return bestApp->id;
}

std::optional<std::int64_t> appID(std::string_view text, std::span<const App> apps)
{
    if (const auto named = bestApp(text, apps))
        return named;
    const App* most = nullptr;
    for (const App& app : apps) {
        if (!most || std::make_tuple(app.frameCount, -app.firstIndex) > std::make_tuple(most->frameCount, -most->firstIndex))
            most = &app;
    }
    if (!most)
        return std::nullopt;
    return most->id;
}

} // namespace quorvel::ActivityAppMatch
