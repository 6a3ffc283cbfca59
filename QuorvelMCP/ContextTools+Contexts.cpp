#include "QuorvelMCP/ContextTools.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Text.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

#include <algorithm>
#include <limits>
#include <map>

// Contexts as the tools return them, list_contexts and list_projects.

namespace quorvel {

std::vector<ContextItem> ContextTools::contextItems(
    const std::vector<ContextRecord>& records, ContextStore& store) const
{
    const auto projects = store.projects();
    const auto current = store.currentContextID();
    const auto calendar = ResultText::checkCalendar();
    std::vector<ContextItem> items;
    items.reserve(records.size());
    for (const auto& record : records) {
        std::optional<std::string> project;
        if (record.projectID) {
            const auto found = std::find_if(projects.begin(), projects.end(),
                [&](const ProjectRecord& candidate) { return candidate.id == *record.projectID; });
            if (found != projects.end())
                project = found->name;
        }
        items.push_back({ record.id, record.name, record.about, record.latestOrAbout(),
            std::string(rawValue(record.status)), std::string(rawValue(record.productivity)), std::move(project),
            record.issueKeys, current == record.id, record.isPinned,
            ResultText::dateTime(record.createdAt, calendar), ResultText::dateTime(record.lastActivityAt, calendar) });
    }
    return items;
}

ContextRecord ContextTools::resolvedRecord(std::int64_t id, ContextStore& store)
{
    auto record = store.resolvedContext(id);
    if (!record)
        throw ToolError("Context " + std::to_string(id) + " was not found.");
    return std::move(*record);
}

ContextItem ContextTools::contextItem(std::int64_t id, ContextStore& store) const
{
    return contextItems({ resolvedRecord(id, store) }, store).front();
}

ContextList ContextTools::listContexts(const Json& arguments) const
{
    static constexpr std::array<std::string_view, 3> statuses { "open", "closed", "all" };
    static constexpr std::array<std::string_view, 3> productivities { "productive", "unproductive", "all" };
    const auto calendar = ResultText::checkCalendar();
    const Date today = calendar.startOfDay(environment_.now());
    const auto period = ToolArguments::dateRange(arguments, calendar, today);
    const std::string status
        = ToolArguments::choiceArgument(arguments, "status", statuses).value_or(period ? "all" : "open");
    const std::string productivity
        = ToolArguments::choiceArgument(arguments, "productivity", productivities).value_or("productive");
    const std::string query
        = trimmingWhitespaceAndNewlines(ToolArguments::textArgument(arguments, "query").value_or(""));
    const auto limit = ToolArguments::limitArgument(arguments, 50);

    const auto store = this->store();
    const auto open = store->openContexts();
    std::vector<ContextRecord> records;
    if (status == "open" && query.empty()) {
        records = open;
    } else {
        // An open context carries the last activity that the open contexts report.
        std::map<std::int64_t, const ContextRecord*> openByID;
        for (const auto& record : open)
            openByID.emplace(record.id, &record);
        records = store->searchContexts(query, std::numeric_limits<std::int64_t>::max());
        for (auto& record : records)
            if (const auto found = openByID.find(record.id); found != openByID.end())
                record = *found->second;
    }
    std::set<std::int64_t> active;
    if (period)
        active = store->activeContextIDs(period->start, period->end, calendar);

    std::erase_if(records, [&](const ContextRecord& record) {
        return (status != "all" && rawValue(record.status) != status)
            || (productivity != "all" && rawValue(record.productivity) != productivity)
            || (period && !active.contains(record.id));
    });
    std::stable_sort(records.begin(), records.end(), [](const ContextRecord& first, const ContextRecord& second) {
        if (first.lastActivityAt != second.lastActivityAt)
            return first.lastActivityAt > second.lastActivityAt;
        return first.id > second.id;
    });
    if (records.size() > static_cast<std::size_t>(limit))
        records.resize(static_cast<std::size_t>(limit));
    return { contextItems(records, *store) };
}

ProjectList ContextTools::listProjects() const
{
    ProjectList list;
    for (const auto& project : store()->projects())
        list.projects.push_back({ project.name, project.about });
    return list;
}

} // namespace quorvel
