#include "ContextCore/Day/WindowTitleUsage.hpp"

#include "Foundation/Text.hpp"

#include <algorithm>
#include <unordered_map>

namespace quorvel::WindowTitleUsage {

// Canonically equivalent spellings of a title are one title; titles are ordered by their
// composed code points.

void sortEntries(std::vector<Entry>& entries)
{
    std::vector<std::pair<std::string, Entry>> keyed;
    keyed.reserve(entries.size());
    for (Entry& entry : entries)
        keyed.emplace_back(nfc(entry.title), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& first, const auto& second) {
        if (first.second.seconds != second.second.seconds)
            return first.second.seconds > second.second.seconds;
        if (first.second.firstTime != second.second.firstTime)
            return first.second.firstTime < second.second.firstTime;
        return first.first < second.first;
    });
    entries.clear();
    for (auto& [key, entry] : keyed)
        entries.push_back(std::move(entry));
}

std::vector<Entry> entries(std::span<const Frame> frames, TimeSpan span, double maxGap)
{
    std::vector<Entry> result;
    std::unordered_map<std::string, std::size_t> index;
    auto frame = std::lower_bound(
        frames.begin(), frames.end(), span.start, [](const Frame& frame, Date start) { return frame.time < start; });
    for (; frame != frames.end() && frame->time < span.end; ++frame) {
        if (!frame->title)
            continue;
        std::string title = trimmingWhitespaceAndNewlines(*frame->title);
        if (title.empty())
            continue;
        double worth = 0;
        if (const auto next = frame + 1; next != frames.end() && next->time.secondsSince(frame->time) <= maxGap)
            worth = std::min(span.end, next->time).secondsSince(frame->time);
        const auto [position, inserted] = index.try_emplace(nfc(title), result.size());
        if (inserted)
            result.push_back({ std::move(title), 0, frame->time });
        result[position->second].seconds += worth;
    }
    sortEntries(result);
    return result;
}

} // namespace quorvel::WindowTitleUsage
