#include "ContextCore/Day/AppSiteUsage.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorvel::AppSiteUsage {

namespace {

// Totals per item, in the order the items were first met.
class Tally {
public:
    void add(Item item, double seconds, Date firstTime)
    {
        const auto [position, inserted] = index_.try_emplace(item, entries_.size());
        if (inserted) {
            entries_.push_back({ item, seconds, firstTime });
            return;
        }
        Entry& entry = entries_[position->second];
        entry.seconds += seconds;
        entry.firstTime = std::min(entry.firstTime, firstTime);
    }

    std::vector<Entry> sorted() &&
    {
        std::sort(entries_.begin(), entries_.end(), isOrderedBefore);
        return std::move(entries_);
    }

private:
    std::unordered_map<Item, std::size_t> index_;
    std::vector<Entry> entries_;
};

} // namespace

bool isOrderedBefore(const Entry& first, const Entry& second)
{
    if (first.seconds != second.seconds)
        return first.seconds > second.seconds;
    if (first.firstTime != second.firstTime)
        return first.firstTime < second.firstTime;
    return first.item < second.item;
}

std::vector<Entry> entries(std::span<const Frame> frames, TimeSpan span, double maxGap)
{
    Tally tally;
    auto frame = std::lower_bound(
        frames.begin(), frames.end(), span.start, [](const Frame& frame, Date start) { return frame.time < start; });
    std::vector<std::int64_t> hosts;
    for (; frame != frames.end() && frame->time < span.end; ++frame) {
        double worth = 0;
        if (const auto next = frame + 1; next != frames.end()) {
            const double pause = next->time.secondsSince(frame->time);
            if (pause <= maxGap)
                worth = std::min(span.end, next->time).secondsSince(frame->time);
        }
        if (!frame->hostIDs.empty()) {
            hosts.assign(frame->hostIDs.begin(), frame->hostIDs.end());
            std::sort(hosts.begin(), hosts.end());
            hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
            for (const std::int64_t host : hosts)
                tally.add(Item::host(host), worth, frame->time);
        } else if (frame->appID) {
            tally.add(Item::app(*frame->appID), worth, frame->time);
        }
    }
    return std::move(tally).sorted();
}

std::vector<Entry> merged(std::span<const std::vector<Entry>> lists)
{
    Tally tally;
    for (const auto& list : lists) {
        for (const Entry& entry : list)
            tally.add(entry.item, entry.seconds, entry.firstTime);
    }
    return std::move(tally).sorted();
}

} // namespace quorvel::AppSiteUsage
