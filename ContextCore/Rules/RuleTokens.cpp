#include "ContextCore/Rules/RuleTokens.hpp"

#include <algorithm>
#include <optional>

namespace quorvel {
namespace {

std::string_view trimmedOfSpacesAndTabs(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A "{{" at `open` with its first "}}" after it.
struct Braces {
    std::size_t open;
    std::size_t close;
    std::string_view inner;
};

std::optional<Braces> nextBraces(std::string_view prompt, std::size_t from)
{
    const auto open = prompt.find("{{", from);
    if (open == std::string_view::npos)
        return std::nullopt;
    const auto close = prompt.find("}}", open + 2);
    if (close == std::string_view::npos)
        return std::nullopt;
    return Braces { open, close, prompt.substr(open + 2, close - open - 2) };
}

template <typename Value> void appendOnce(std::vector<Value>& values, Value value)
{
    if (std::ranges::find(values, value) == values.end())
        values.push_back(std::move(value));
}

} // namespace

RuleTokens RuleTokens::scan(std::string_view prompt)
{
    RuleTokens tokens;
    std::size_t position = 0;
    while (const auto braces = nextBraces(prompt, position)) {
        if (braces->inner.find('{') != std::string_view::npos) {
            // Not a token here; one of the opening braces may still start one.
            position = braces->open + 1;
            continue;
        }
        if (const auto action = fromRawValue<RuleAction>(trimmedOfSpacesAndTabs(braces->inner)))
            appendOnce(tokens.actions, *action);
        else
            appendOnce(tokens.unknown, "{{" + std::string(braces->inner) + "}}");
        position = braces->close + 2;
    }
    return tokens;
}

std::string RuleTokens::replacing(std::string_view prompt)
{
    std::string text;
    std::size_t position = 0;
    while (const auto braces = nextBraces(prompt, position)) {
        text.append(prompt.substr(position, braces->open - position));
        const auto action = braces->inner.find('{') == std::string_view::npos
            ? fromRawValue<RuleAction>(trimmedOfSpacesAndTabs(braces->inner))
            : std::nullopt;
        if (!action) {
            text.append("{{");
            position = braces->open + 2;
            continue;
        }
        text.append(rawValue(*action));
        position = braces->close + 2;
    }
    text.append(prompt.substr(position));
    return text;
}

} // namespace quorvel
