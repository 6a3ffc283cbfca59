#include "ContextCore/AIMemory.hpp"

#include "Foundation/Text.hpp"

namespace quorvel {

namespace {

using OrderedJson = nlohmann::ordered_json;

OrderedJson orderedNotes(const std::vector<AIMemory::Named::Note>& notes)
{
    OrderedJson array = OrderedJson::array();
    for (const auto& note : notes)
        array.push_back({ { "name", note.name }, { "note", note.note } });
    return array;
}

OrderedJson orderedSites(const std::vector<AIMemory::Named::SiteNote>& sites)
{
    OrderedJson array = OrderedJson::array();
    for (const auto& site : sites)
        array.push_back({ { "domain", site.domain }, { "note", site.note } });
    return array;
}

std::string dump(const OrderedJson& json, int indent)
{
    // Texts that are not UTF-8 are mended rather than failing the whole memory.
    return json.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

template <typename Item, typename Read>
std::vector<Item> items(const JsonObjectReader& reader, std::string_view key, Read read)
{
    const Json& array = reader.array(key);
    const std::string path = reader.path() + "." + std::string(key);
    std::vector<Item> result;
    result.reserve(array.size());
    for (std::size_t index = 0; index < array.size(); ++index)
        result.push_back(read(JsonObjectReader(array[index], path + "[" + std::to_string(index) + "]")));
    return result;
}

AIMemory::Named::Note note(const JsonObjectReader& reader)
{
    return { reader.string("name"), reader.string("note") };
}

AIMemory::Named::SiteNote siteNote(const JsonObjectReader& reader)
{
    return { reader.string("domain"), reader.string("note") };
}

std::string removingAll(std::string text, std::string_view part)
{
    for (auto found = text.find(part); found != std::string::npos; found = text.find(part, found))
        text.erase(found, part.size());
    return text;
}

} // namespace

std::string AIMemory::Named::json() const
{
    try {
        const OrderedJson json {
            { "projects", orderedNotes(projects) },
            { "apps", orderedNotes(apps) },
            { "sites", orderedSites(sites) },
            { "general", general },
        };
        return dump(json, 2);
    } catch (const nlohmann::json::exception&) {
        return "{}";
    }
}

AIMemory::Named AIMemory::Named::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .projects = items<Note>(reader, "projects", note),
        .apps = items<Note>(reader, "apps", note),
        .sites = items<SiteNote>(reader, "sites", siteNote),
        .general = reader.strings("general"),
    };
}

std::string AIMemory::json() const
{
    OrderedJson projectNotes = OrderedJson::array();
    for (const auto& project : projects)
        projectNotes.push_back({ { "projectID", project.projectID }, { "note", project.note } });
    const OrderedJson json {
        { "projects", std::move(projectNotes) },
        { "apps", orderedNotes(apps) },
        { "sites", orderedSites(sites) },
        { "general", general },
    };
    // A slash can only stand inside a string of the compact text.
    std::string text;
    for (const char character : dump(json, -1)) {
        if (character == '/')
            text += '\\';
        text += character;
    }
    return text;
}

std::optional<AIMemory> AIMemory::decode(std::string_view text)
{
    try {
        return fromJson(parseJson(text));
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

AIMemory AIMemory::fromJson(const Json& json, const std::string& path)
{
    const JsonObjectReader reader(json, path);
    return {
        .projects = items<ProjectNote>(reader, "projects",
            [](const JsonObjectReader& item) {
                return ProjectNote { item.int64("projectID"), item.string("note") };
            }),
        .apps = items<Named::Note>(reader, "apps", note),
        .sites = items<Named::SiteNote>(reader, "sites", siteNote),
        .general = reader.strings("general"),
    };
}

std::string AIMemory::appKey(std::string_view name)
{
    return trimmingWhitespaceAndNewlines(removingAll(removingAll(lowercased(name), "(beta)"), "브라우저"));
}

} // namespace quorvel
