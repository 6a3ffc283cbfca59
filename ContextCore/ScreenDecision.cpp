#include "ContextCore/ScreenDecision.hpp"

namespace quorvel {

std::vector<std::string> ScreenDecision::Guess::sameSubject() const
{
    std::vector<std::string> keys;
    for (const auto& [key, level] : same) {
        if (level >= 2)
            keys.push_back(key);
    }
    return keys; // the map keeps its keys in text order
}

Json ScreenDecision::Guess::json() const
{
    Json levels = Json::object();
    for (const auto& [key, level] : same)
        levels[key] = level;
    return {
        { "broad", broad },
        { "narrower", narrower },
        { "narrowest", narrowest },
        { "has_subject", hasSubject },
        { "same", std::move(levels) },
    };
}

ScreenDecision::Guess ScreenDecision::Guess::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    Guess guess {
        .broad = reader.string("broad"),
        .narrower = reader.string("narrower"),
        .narrowest = reader.string("narrowest"),
        .hasSubject = reader.boolean("has_subject"),
    };
    const JsonObjectReader levels = reader.object("same");
    for (const auto& [key, value] : levels.json().items())
        guess.same[key] = levels.int64(key);
    return guess;
}

Json ScreenDecision::Move::json() const
{
    return { { "screen_id", screenKey }, { "to", contextKey } };
}

ScreenDecision::Move ScreenDecision::Move::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { .screenKey = reader.string("screen_id"), .contextKey = reader.string("to") };
}

Json ScreenDecision::Merge::json() const
{
    return { { "keep_id", keepKey }, { "merge_ids", mergedKeys } };
}

ScreenDecision::Merge ScreenDecision::Merge::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .keepKey = reader.string("keep_id"),
        .mergedKeys = reader.strings("merge_ids"),
    };
}

} // namespace quorvel
