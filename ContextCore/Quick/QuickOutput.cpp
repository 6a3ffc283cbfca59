#include "ContextCore/Quick/QuickOutput.hpp"

#include "ContextCore/Database/JsonItems.hpp"

namespace quorvel {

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
        object["moves"] = JsonItems::array(*moves);
    if (merges)
        object["merges"] = JsonItems::array(*merges);
    if (renames)
        object["renames"] = JsonItems::array(*renames);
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
        .moves = JsonItems::optionalMember<ScreenDecision::Move>(reader, "moves"),
        .merges = JsonItems::optionalMember<ScreenDecision::Merge>(reader, "merges"),
        .renames = JsonItems::optionalMember<Rename>(reader, "renames"),
    };
    if (const auto guess = reader.optionalObject("guess"))
        output.guess = ScreenDecision::Guess::fromJson(guess->json(), guess->path());
    return output;
}

} // namespace quorvel
