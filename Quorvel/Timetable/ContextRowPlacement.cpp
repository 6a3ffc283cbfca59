#include "Quorvel/Timetable/ContextRowPlacement.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/NumberTextFormat.hpp"

namespace quorvel {

std::string ContextRowPlacement::Header::countText(AppLanguage::Resolved language) const
{
    return NumberTextFormat::decimal(localeIdentifier(language), 0, 0).text(count);
}

std::string contextRowOrderTitle(ContextRowOrder order, ContextRowGroup group, AppLanguage::Resolved language)
{
    if (order == ContextRowOrder::firstStarted)
        return localizedString("contextSortFirstStarted", language);
    return localizedString(
        group == ContextRowGroup::open ? "contextSortRecentActivity" : "contextSortRecentlyEnded", language);
}

ContextRowPlacement::ContextRowPlacement(const DayContextLayout& layout, std::span<const ContextRecord> openContexts,
    bool isToday, bool isClosedGroupExpanded, ContextRowOrder openOrder, ContextRowOrder closedOrder,
    AppLanguage::Resolved language)
{
    // A context listed twice is dated by its later activity, whatever the order of the list.
    std::map<std::int64_t, Date> openActivity;
    for (const ContextRecord& context : openContexts) {
        const auto [entry, isNew] = openActivity.emplace(context.id, context.lastActivityAt);
        if (!isNew)
            entry->second = std::max(entry->second, context.lastActivityAt);
    }

    std::unordered_map<std::int64_t, const DayContextLayout::Row*> rowsByID;
    std::vector<std::int64_t> openIDs;
    std::vector<std::int64_t> closedIDs;
    std::map<std::int64_t, Date> lastEnds;
    for (const DayContextLayout::Row& row : layout.rows) {
        rowsByID.emplace(row.contextID, &row);
        (openActivity.contains(row.contextID) ? openIDs : closedIDs).push_back(row.contextID);
        if (row.lastEnd)
            lastEnds.emplace(row.contextID, *row.lastEnd);
    }
    if (isToday)
        closedContextIDs.insert(closedIDs.begin(), closedIDs.end());

    std::vector<const DayContextLayout::Row*> productive;
    std::vector<const DayContextLayout::Row*> unproductive;
    for (const std::int64_t id : ContextListing::ordered(openIDs, openOrder, openActivity)) {
        const auto row = rowsByID.find(id);
        if (row == rowsByID.end())
            continue;
        const auto record = layout.snapshot.contexts.find(id);
        const bool isUnproductive = record != layout.snapshot.contexts.end()
            && record->second.productivity == ContextProductivity::unproductive;
        (isUnproductive ? unproductive : productive).push_back(row->second);
    }
    std::vector<const DayContextLayout::Row*> closed;
    for (const std::int64_t id : ContextListing::ordered(closedIDs, closedOrder, lastEnds)) {
        if (const auto row = rowsByID.find(id); row != rowsByID.end())
            closed.push_back(row->second);
    }

    double y = 0;
    const auto place = [&](const std::vector<const DayContextLayout::Row*>& part) {
        for (const DayContextLayout::Row* row : part) {
            rows.push_back({ *row, y });
            y += rowHeight;
        }
    };
    const auto subgroup = [&](const std::vector<const DayContextLayout::Row*>& part, ContextProductivity productivity) {
        if (part.empty())
            return;
        headers.push_back(
            { title(productivity, language), static_cast<int>(part.size()), y, std::nullopt, true, std::nullopt });
        y += subheaderHeight;
        place(part);
    };

    const std::size_t openCount = productive.size() + unproductive.size();
    if (openCount > 0) {
        headers.push_back({ contextStatusOpenTitle(language), static_cast<int>(openCount), y, std::nullopt, false,
            ContextRowGroup::open });
        y += groupHeaderHeight;
        subgroup(productive, ContextProductivity::productive);
        subgroup(unproductive, ContextProductivity::unproductive);
    }
    if (!closed.empty()) {
        const bool drawn = !isToday || isClosedGroupExpanded;
        std::optional<bool> isExpanded;
        if (isToday)
            isExpanded = isClosedGroupExpanded;
        headers.push_back({ localizedString("contextGroupClosed", language), static_cast<int>(closed.size()), y,
            isExpanded, false, drawn ? std::optional(ContextRowGroup::closed) : std::nullopt });
        y += groupHeaderHeight;
        if (drawn)
            place(closed);
    }
    height = y;
}

const ContextRowPlacement::PlacedRow* ContextRowPlacement::row(std::int64_t contextID) const
{
    for (const PlacedRow& placed : rows) {
        if (placed.row.contextID == contextID)
            return &placed;
    }
    return nullptr;
}

} // namespace quorvel
