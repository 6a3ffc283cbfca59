#include "ContextCore/Analysis/AIMemory.hpp"

#include "Foundation/Json.hpp"
#include "Foundation/Text.hpp"

#include <map>
#include <set>
#include <utility>

namespace quorvel {

namespace {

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

std::string projectNameKey(std::string_view name)
{
    return trimmingWhitespaceAndNewlines(lowercased(name));
}

std::string siteKey(std::string_view domain)
{
    return trimmingWhitespaceAndNewlines(lowercased(domain));
}

// The trimmed note cut to its first `length` characters; none when it is empty.
std::optional<std::string> cutNote(std::string_view note, std::size_t length)
{
    const std::string trimmed = trimmingWhitespaceAndNewlines(note);
    if (trimmed.empty())
        return std::nullopt;
    return graphemePrefix(trimmed, length);
}

} // namespace

AIMemory AIMemory::saved(const Named& named, std::span<const ProjectRecord> projects)
{
    std::map<std::string, std::int64_t> projectIDs;
    for (const ProjectRecord& project : projects)
        projectIDs.try_emplace(projectNameKey(project.name), project.id);

    AIMemory memory;
    std::set<std::int64_t> notedProjects;
    for (const Named::Note& item : named.projects) {
        const auto project = projectIDs.find(projectNameKey(item.name));
        if (project == projectIDs.end())
            continue;
        auto note = cutNote(item.note, projectNoteLength);
        if (note && notedProjects.insert(project->second).second)
            memory.projects.push_back({ project->second, *std::move(note) });
    }

    std::set<std::string> appKeys;
    for (const Named::Note& item : named.apps) {
        if (memory.apps.size() >= appLimit)
            break;
        std::string name = trimmingWhitespaceAndNewlines(item.name);
        auto note = cutNote(item.note, noteLength);
        if (!name.empty() && note && appKeys.insert(appKey(name)).second)
            memory.apps.push_back({ std::move(name), *std::move(note) });
    }

    std::set<std::string> domains;
    for (const Named::SiteNote& item : named.sites) {
        if (memory.sites.size() >= siteLimit)
            break;
        std::string domain = siteKey(item.domain);
        auto note = cutNote(item.note, noteLength);
        if (!domain.empty() && note && domains.insert(domain).second)
            memory.sites.push_back({ std::move(domain), *std::move(note) });
    }

    for (const std::string& item : named.general) {
        if (auto text = cutNote(item, noteLength))
            memory.general.push_back(*std::move(text));
    }
    if (memory.general.size() > generalLimit)
        memory.general.resize(generalLimit);
    return memory;
}

AIMemory::Named AIMemory::named(std::span<const ProjectRecord> projectList) const
{
    std::map<std::int64_t, std::string> names;
    for (const ProjectRecord& project : projectList)
        names.try_emplace(project.id, project.name);
    Named result { .apps = apps, .sites = sites, .general = general };
    for (const ProjectNote& project : projects) {
        if (const auto name = names.find(project.projectID); name != names.end())
            result.projects.push_back({ name->second, project.note });
    }
    return result;
}

std::optional<std::string> AIMemory::block(std::span<const ProjectRecord> projectList,
    std::span<const std::string> appNames, std::span<const std::string> siteDomains) const
{
    const Named shown = named(projectList);
    std::set<std::string> requestApps;
    for (const std::string& name : appNames)
        requestApps.insert(appKey(name));
    std::set<std::string> requestSites;
    for (const std::string& domain : siteDomains)
        requestSites.insert(siteKey(domain));

    std::vector<std::string> lines;
    const auto section = [&lines](std::string_view title, std::vector<std::string> sectionLines) {
        if (sectionLines.empty())
            return;
        lines.push_back("[" + std::string(title) + "]");
        lines.insert(lines.end(), sectionLines.begin(), sectionLines.end());
    };
    std::vector<std::string> sectionLines;
    for (const Named::Note& project : shown.projects)
        sectionLines.push_back("- " + project.name + ": " + project.note);
    section("Projects", std::exchange(sectionLines, {}));
    for (const Named::Note& app : shown.apps) {
        if (requestApps.contains(appKey(app.name)))
            sectionLines.push_back("- " + app.name + ": " + app.note);
    }
    section("Apps in this context", std::exchange(sectionLines, {}));
    for (const Named::SiteNote& site : shown.sites) {
        if (requestSites.contains(siteKey(site.domain)))
            sectionLines.push_back("- " + site.domain + ": " + site.note);
    }
    section("Sites in this context", std::exchange(sectionLines, {}));
    for (const std::string& item : shown.general)
        sectionLines.push_back("- " + item);
    section("Decision criteria", std::exchange(sectionLines, {}));
    if (lines.empty())
        return std::nullopt;

    std::string text = "Memory:";
    for (const std::string& line : lines)
        text += "\n" + line;
    return text;
}

std::string AIMemory::Named::json() const
{
    try {
        const OrderedJson json {
            { "projects", orderedNotes(projects) },
            { "apps", orderedNotes(apps) },
            { "sites", orderedSites(sites) },
            { "general", general },
        };
        return orderedJson(json);
    } catch (const std::exception&) {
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
