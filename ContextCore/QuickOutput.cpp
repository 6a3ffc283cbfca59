#include "ContextCore/QuickOutput.hpp"

namespace quorvel {

namespace {

template <typename Item> Json jsonArray(const std::vector<Item>& items)
{
    Json array = Json::array();
    for (const Item& item : items)
        array.push_back(item.json());
    return array;
}

template <typename Item>
std::optional<std::vector<Item>> optionalItems(const JsonObjectReader& reader, std::string_view key)
{
    const Json* array = reader.optionalArray(key);
    if (!array)
        return std::nullopt;
    const std::string path = reader.path().empty() ? std::string(key) : reader.path() + "." + std::string(key);
    std::vector<Item> items;
    items.reserve(array->size());
    for (std::size_t index = 0; index < array->size(); ++index)
        items.push_back(Item::fromJson((*array)[index], path + "[" + std::to_string(index) + "]"));
    return items;
}

} // namespace

Json QuickOutput::Rename::json() const
{
    return { { "context_id", contextID }, { "name", name }, { "about", about } };
}

QuickOutput::Rename QuickOutput::Rename::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return { reader.string("context_id"), reader.string("name"), reader.string("about") };
}

Json QuickOutput::json() const
{
    Json object {
        { "decision", decision },
        { "context_id", contextID },
        { "productivity", productivity },
        { "name", name },
        { "about", about },
        { "project", project },
        { "returnable", returnable },
    };
    if (guess)
        object["guess"] = guess->json();
    if (stage)
        object["stage"] = *stage;
    if (moves)
        object["moves"] = jsonArray(*moves);
    if (merges)
        object["merges"] = jsonArray(*merges);
    if (renames)
        object["renames"] = jsonArray(*renames);
    return object;
}

QuickOutput QuickOutput::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    QuickOutput output {
        .decision = reader.string("decision"),
        .contextID = reader.string("context_id"),
        .productivity = reader.string("productivity"),
        .name = reader.string("name"),
        .about = reader.string("about"),
        .project = reader.string("project"),
        .returnable = reader.boolean("returnable"),
        .stage = reader.optionalString("stage"),
        .moves = optionalItems<ScreenDecision::Move>(reader, "moves"),
        .merges = optionalItems<ScreenDecision::Merge>(reader, "merges"),
        .renames = optionalItems<Rename>(reader, "renames"),
    };
    if (const auto guess = reader.optionalObject("guess"))
        output.guess = ScreenDecision::Guess::fromJson(guess->json(), guess->path());
    return output;
}

} // namespace quorvel
