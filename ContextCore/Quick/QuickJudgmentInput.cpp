#include "ContextCore/Quick/QuickJudgmentInput.hpp"

#include "ContextCore/Database/JsonItems.hpp"

namespace quorvel {

namespace {

std::optional<std::map<std::string, std::string>> readStages(const JsonObjectReader& reader)
{
    const auto stages = reader.optionalObject("stages");
    if (!stages)
        return std::nullopt;
    std::map<std::string, std::string> result;
    for (const auto& [key, value] : stages->json().items()) {
        auto stage = jsonString(value);
        if (!stage)
            throw JsonError(stages->path() + "." + key + " is not text");
        result.emplace(key, std::move(*stage));
    }
    return result;
}

} // namespace

Json QuickJudgmentInput::Candidate::json() const
{
    return {
        { "id", id },
        { "productivity", productivity },
        { "name", name },
        { "about", about },
        { "latest", latest },
        { "is_open", isOpen },
        { "project", project },
        { "project_fixed", projectFixed },
        { "user_created", userCreated },
    };
}

QuickJudgmentInput::Candidate QuickJudgmentInput::Candidate::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .id = reader.string("id"),
        .productivity = reader.string("productivity"),
        .name = reader.string("name"),
        .about = reader.string("about"),
        .latest = reader.string("latest"),
        .isOpen = reader.boolean("is_open"),
        .project = reader.string("project"),
        .projectFixed = reader.boolean("project_fixed"),
        .userCreated = reader.boolean("user_created"),
    };
}

Json QuickJudgmentInput::PreviousScreen::json() const
{
    Json object {
        { "id", id },
        { "time", time },
        { "app", app },
        { "title", title },
        { "context", context },
        { "broad", broad },
        { "narrower", narrower },
        { "narrowest", narrowest },
        { "hasSubject", hasSubject },
    };
    if (subjectSince)
        object["subjectSince"] = *subjectSince;
    if (subjectSeconds)
        object["subjectSeconds"] = *subjectSeconds;
    return object;
}

QuickJudgmentInput::PreviousScreen QuickJudgmentInput::PreviousScreen::fromJson(
    const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .id = reader.string("id"),
        .time = reader.string("time"),
        .app = reader.string("app"),
        .title = reader.string("title"),
        .context = reader.string("context"),
        .broad = reader.string("broad"),
        .narrower = reader.string("narrower"),
        .narrowest = reader.string("narrowest"),
        .hasSubject = reader.boolean("hasSubject"),
        .subjectSince = reader.optionalString("subjectSince"),
        .subjectSeconds = reader.optionalInt64("subjectSeconds"),
    };
}

Json QuickJudgmentInput::json() const
{
    Json object {
        { "time", time },
        { "app", app },
        { "host", host },
        { "title", title },
        { "contexts", JsonItems::array(contexts) },
        { "corrected", corrected },
        { "productivityCorrections", productivityCorrections },
        { "projects", projects },
        { "projectCorrections", projectCorrections },
        { "flow", flow.json() },
        { "hasPreviousScreen", hasPreviousScreen },
    };
    if (memory)
        object["memory"] = *memory;
    if (previousScreens)
        object["previousScreens"] = JsonItems::array(*previousScreens);
    if (stages)
        object["stages"] = *stages;
    return object;
}

QuickJudgmentInput QuickJudgmentInput::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    const JsonObjectReader flow = reader.object("flow");
    return {
        .time = reader.string("time"),
        .app = reader.string("app"),
        .host = reader.string("host"),
        .title = reader.string("title"),
        .contexts = JsonItems::member<Candidate>(reader, "contexts"),
        .corrected = reader.string("corrected"),
        .productivityCorrections = reader.string("productivityCorrections"),
        .projects = reader.string("projects"),
        .projectCorrections = reader.string("projectCorrections"),
        .memory = reader.optionalString("memory"),
        .flow = QuickFlow::fromJson(flow.json(), flow.path()),
        .hasPreviousScreen = reader.boolean("hasPreviousScreen"),
        .previousScreens = JsonItems::optionalMember<PreviousScreen>(reader, "previousScreens"),
        .stages = readStages(reader),
    };
}

} // namespace quorvel
