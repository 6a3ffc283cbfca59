#include "ContextCore/Records/IssueKeys.hpp"

#include <array>

namespace quorvel::IssueKeys {

namespace {

bool isCapital(char character)
{
    return character >= 'A' && character <= 'Z';
}
bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}
bool isWordCharacter(char character)
{
    return isCapital(character) || isDigit(character) || (character >= 'a' && character <= 'z');
}

constexpr std::size_t longestPrefixTail = 9; // capitals or digits after the first capital

// The length of the key pattern's match starting at `start`, as a regular-expression search
// finds it (greedy, so the digits run to their end); 0 when none starts there. The tail
// before the hyphen cannot give up characters to reach a hyphen, since it holds none.
std::size_t matchLength(std::string_view text, std::size_t start)
{
    if (!isCapital(text[start]))
        return 0;
    std::size_t position = start + 1;
    while (position < text.size() && (isCapital(text[position]) || isDigit(text[position])))
        ++position;
    const std::size_t tail = position - start - 1;
    if (tail < 1 || tail > longestPrefixTail || position + 1 >= text.size() || text[position] != '-'
        || !isDigit(text[position + 1]))
        return 0;
    position += 2;
    while (position < text.size() && isDigit(text[position]))
        ++position;
    return position - start;
}

void collect(std::string_view text, std::vector<std::string>& keys)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = matchLength(text, start);
        if (length == 0) {
            ++start;
            continue;
        }
        const std::size_t end = start + length;
        const bool standsAlone
            = (start == 0 || !isWordCharacter(text[start - 1])) && (end == text.size() || !isWordCharacter(text[end]));
        if (standsAlone) {
            std::string key(text.substr(start, length));
            if (std::ranges::find(keys, key) == keys.end())
                keys.push_back(std::move(key));
        }
        start = end; // the search goes on after a match, whether it counted or not
    }
}

} // namespace

std::vector<std::string> find(std::span<const std::string> texts)
{
    std::vector<std::string> keys;
    for (const std::string& text : texts)
        collect(text, keys);
    return keys;
}

std::vector<std::string> contextKeys(std::string_view name, std::string_view about)
{
    const std::array texts { std::string(name), std::string(about) };
    return find(texts);
}

} // namespace quorvel::IssueKeys
