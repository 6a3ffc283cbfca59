#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Issue-tracker keys such as "PROJ-12" in texts: an ASCII capital letter, 1 to 9 capitals or
// digits, a hyphen and digits, standing as a whole word (no ASCII letter or digit touching it on
// either side; any other character, non-ASCII ones included, is a boundary). Matching is
// case-sensitive; an activity that names exactly one key carried by exactly one context belongs
// to that context.
namespace quorvel::IssueKeys {

// The keys found in the texts, in the order first found, each once.
std::vector<std::string> find(std::span<const std::string> texts);

// A context's keys: those of its name, then of its description.
std::vector<std::string> contextKeys(std::string_view name, std::string_view about);

template <typename ID> struct Keyed {
    ID id;
    std::vector<std::string> keys;
};

// The one context that carries the one key the activity's texts (its text and clues) name;
// none when they name no key or several, or when no context or several carry it.
template <typename ID>
std::optional<ID> directMatch(std::span<const std::string> activityTexts, std::span<const Keyed<ID>> contexts)
{
    const std::vector<std::string> keys = find(activityTexts);
    if (keys.size() != 1)
        return std::nullopt;
    std::optional<ID> match;
    for (const Keyed<ID>& context : contexts) {
        if (std::ranges::find(context.keys, keys.front()) == context.keys.end())
            continue;
        if (match)
            return std::nullopt;
        match = context.id;
    }
    return match;
}

} // namespace quorvel::IssueKeys
