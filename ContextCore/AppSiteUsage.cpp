#include "ContextCore/AppSiteUsage.hpp"

#include <algorithm>
#include <map>

namespace quorvel::AppSiteUsage {

namespace {

bool entryOrder(const Entry& a, const Entry& b)
{
    if (a.seconds != b.seconds)
        return a.seconds > b.seconds;
    if (a.firstTime != b.firstTime)
        return a.firstTime < b.firstTime;
    return a.item < b.item;
}

std::vector<Entry> inEntryOrder(const std::map<Item, Entry>& byItem)
{
    std::vector<Entry> result;
    result.reserve(byItem.size());
    for (const auto& [item, entry] : byItem)
        result.push_back(entry);
    std::sort(result.begin(), result.end(), entryOrder);
    return result;
}

} // namespace

std::vector<Entry> entries(const std::vector<Frame>& frames, const TimeSpan& span, double maxGap)
{
    std::map<Item, Entry> byItem;
    const auto credit = [&](Item item, const Frame& frame, double worth) {
        auto [position, inserted] = byItem.try_emplace(item, Entry {item, 0, frame.time});
        position->second.seconds += worth;
    };

    auto index = static_cast<std::size_t>(
        std::lower_bound(frames.begin(), frames.end(), span.start,
            [](const Frame& frame, Date start) { return frame.time < start; })
        - frames.begin());
    for (; index < frames.size() && frames[index].time < span.end; ++index) {
        const auto& frame = frames[index];
        double worth = 0;
        if (index + 1 < frames.size()) {
            const auto next = frames[index + 1].time;
            if (next.secondsSince(frame.time) <= maxGap)
                worth = std::min(span.end, next).secondsSince(frame.time);
        }
        if (!frame.hostIDs.empty()) {
            auto hosts = frame.hostIDs;
            std::sort(hosts.begin(), hosts.end());
            hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
            for (const auto host : hosts)
                credit(Item::host(host), frame, worth);
        } else if (frame.appID) {
            credit(Item::app(*frame.appID), frame, worth);
        }
    }
    return inEntryOrder(byItem);
}

std::vector<Entry> merged(const std::vector<std::vector<Entry>>& lists)
{
    std::map<Item, Entry> byItem;
    for (const auto& list : lists) {
        for (const auto& entry : list) {
            auto [position, inserted] = byItem.try_emplace(entry.item, entry);
            if (!inserted) {
                position->second.seconds += entry.seconds;
                position->second.firstTime = std::min(position->second.firstTime, entry.firstTime);
            }
        }
    }
    return inEntryOrder(byItem);
}

} // namespace quorvel::AppSiteUsage
