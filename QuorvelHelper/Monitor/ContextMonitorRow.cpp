#include "QuorvelHelper/Monitor/ContextMonitorRow.hpp"

#include <algorithm>

namespace quorvel {

ContextMonitorRow ContextMonitorRow::make(ContextRecord context, std::span<const ProjectRecord> projects,
    const std::map<std::int64_t, double>& spentSeconds)
{
    ContextMonitorRow row;
    if (context.projectID) {
        const auto found = std::ranges::find(projects, *context.projectID, &ProjectRecord::id);
        if (found != projects.end())
            row.project = *found;
    }
    if (const auto seconds = spentSeconds.find(context.id); seconds != spentSeconds.end())
        row.spentSeconds = seconds->second;
    row.doing = context.latestOrAbout();
    row.projectSortKey = row.project ? row.project->name : std::string(noProjectSortKey);
    row.context = std::move(context);
    return row;
}

namespace {

    template <class Value> int sign(const Value& a, const Value& b) { return a < b ? -1 : (b < a ? 1 : 0); }

    // Negative when a comes first in ascending order. Strings compare bytewise, which for UTF-8
    // is code-point order.
    int compare(const ContextMonitorRow& a, const ContextMonitorRow& b, ContextMonitorSort::Key key)
    {
        using Key = ContextMonitorSort::Key;
        switch (key) {
        case Key::name:
            return sign(a.context.name, b.context.name);
        case Key::doing:
            return sign(a.doing, b.doing);
        case Key::project:
            return sign(a.projectSortKey, b.projectSortKey);
        case Key::spentTime:
            return sign(a.spentSortValue(), b.spentSortValue());
        case Key::lastActivity:
            return sign(a.lastActivityAt(), b.lastActivityAt());
        }
        return 0;
    }

} // namespace

void sortContextMonitorRows(std::vector<ContextMonitorRow>& rows, std::span<const ContextMonitorSort> order)
{
    std::ranges::sort(rows, [order](const ContextMonitorRow& a, const ContextMonitorRow& b) {
        for (const ContextMonitorSort& sort : order) {
            const auto result = compare(a, b, sort.key);
            if (result != 0)
                return sort.ascending ? result < 0 : result > 0;
        }
        if (a.lastActivityAt() != b.lastActivityAt())
            return a.lastActivityAt() > b.lastActivityAt();
        return a.id() > b.id();
    });
}

} // namespace quorvel
