#include "ContextCore/Day/DayTreemap.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

#include "ContextCore/Day/Treemap.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::DayTreemap {

namespace {

GroupKey keyOf(const Entry& entry)
{
    if (!entry.contextID)
        return GroupKey::other();
    if (entry.projectID)
        return GroupKey::project(*entry.projectID);
    return entry.isUnproductive ? GroupKey::noProjectUnproductive() : GroupKey::noProject();
}

} // namespace

std::string Entry::title(AppLanguage::Resolved language) const
{
    if (contextID)
        return name;
    return localizedString("dayContextLayoutUnassignedActivity", language);
}

double Group::seconds() const
{
    double total = 0;
    for (const Entry& entry : entries)
        total += entry.seconds;
    return total;
}

std::int64_t Tile::id() const { return entry.contextID.value_or(std::numeric_limits<std::int64_t>::min()); }

std::vector<Group> groups(std::span<const Entry> entries)
{
    std::vector<Entry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), [](const Entry& entry) { return entry.seconds > 0; });
    std::stable_sort(kept.begin(), kept.end(), [](const Entry& first, const Entry& second) { return first.seconds > second.seconds; });

    std::vector<Group> result;
    for (Entry& entry : kept) {
        const GroupKey key = keyOf(entry);
        const auto group = std::find_if(result.begin(), result.end(), [&](const Group& group) { return group.key == key; });
        if (group == result.end())
            result.push_back({ key, { std::move(entry) } });
        else
            group->entries.push_back(std::move(entry));
    }
    std::stable_sort(result.begin(), result.end(), [](const Group& first, const Group& second) {
        return first.seconds() > second.seconds();
    });
    return result;
}

Layout layout(std::span<const Group> groups, Size size, double headerHeight)
{
    std::vector<double> totals;
    totals.reserve(groups.size());
    for (const Group& group : groups)
        totals.push_back(group.seconds());
    const std::vector<Rect> boxes = Treemap::squarify(totals, { 0, 0, size.width, size.height });

    Layout result;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const Group& group = groups[index];
        Rect box = boxes[index].insetBy(2, 2);
        if (box.isNull())
            box = boxes[index];
        Rect tileArea = box;
        if (box.width >= 56 && box.height >= 44) {
            result.headers.push_back({ group, box });
            tileArea = { box.x, box.y + headerHeight, box.width, box.height - headerHeight };
        }
        std::vector<double> seconds;
        seconds.reserve(group.entries.size());
        for (const Entry& entry : group.entries)
            seconds.push_back(entry.seconds);
        const std::vector<Rect> rects = Treemap::squarify(seconds, tileArea);
        for (std::size_t entry = 0; entry < group.entries.size(); ++entry) {
            if (rects[entry].isEmpty())
                continue;
            Rect frame = rects[entry].insetBy(1, 1);
            if (frame.isNull())
                frame = rects[entry];
            result.tiles.push_back({ group.entries[entry], group.key, frame });
        }
    }
    return result;
}

} // namespace quorvel::DayTreemap
