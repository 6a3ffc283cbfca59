#include "ContextCore/Rules/ScreenDecision.hpp"

#include "ContextCore/Quick/QuickOutput.hpp"
#include "Foundation/Json.hpp"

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

QuickOutput ScreenDecision::quickOutput() const
{
    QuickOutput output { .decision = "other", .productivity = std::string(rawValue(ContextProductivity::productive)) };
    if (const auto* existing = std::get_if<Existing>(&choice)) {
        output.decision = "existing";
        output.contextID = existing->key;
        output.project = projectKey;
        output.returnable = returnable;
    } else if (const auto* created = std::get_if<New>(&choice)) {
        output.decision = "new";
        output.productivity = rawValue(created->productivity);
        output.name = created->name;
        output.about = created->about;
        output.project = projectKey;
    }
    output.guess = guess;
    if (stage)
        output.stage = std::string(rawValue(*stage));
    if (!moves.empty())
        output.moves = moves;
    if (!merges.empty())
        output.merges = merges;
    if (guess) {
        std::vector<QuickOutput::Rename> renames;
        for (const Change& change : changes) {
            if (change.name)
                renames.push_back({ change.contextKey, *change.name, change.about.value_or("") });
        }
        if (!renames.empty())
            output.renames = std::move(renames);
    }
    return output;
}

} // namespace quorvel
