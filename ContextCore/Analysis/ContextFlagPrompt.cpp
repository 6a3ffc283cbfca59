#include "ContextCore/Analysis/ContextFlagPrompt.hpp"

#include <algorithm>
#include <cstdio>

namespace quorvel::ContextFlagPrompt {

namespace {

// The first `limit` items by start (equal starts in stored order), each as text, joined;
// "none" when there are none.
template <typename Item, typename Text>
std::string earliest(const std::vector<Item>& items, std::size_t limit, std::string_view separator, Text text)
{
    if (items.empty())
        return "none";
    std::vector<const Item*> sorted;
    for (const Item& item : items)
        sorted.push_back(&item);
    std::ranges::stable_sort(sorted, {}, [](const Item* item) { return item->start; });
    std::string joined;
    for (std::size_t index = 0; index < std::min(limit, sorted.size()); ++index) {
        if (index > 0)
            joined += separator;
        joined += text(*sorted[index]);
    }
    return joined;
}

} // namespace

std::string line(const ContextFlagEntry& entry, bool includeAbout)
{
    const ContextFlagSnapshot& snapshot = entry.snapshot;
    const bool showsAbout = includeAbout && !snapshot.contextAbout.empty();
    const std::string reason = entry.reason.empty() ? "no reason" : entry.reason;
    if (entry.kind == ContextFlagEntry::Kind::context) {
        const std::string sessions = earliest(snapshot.sessions, sessionLimit, ", ",
            [](const ContextFlagSnapshot::Session& session) { return session.name; });
        return "context \"" + snapshot.contextName + "\""
            + (showsAbout ? " (about: " + snapshot.contextAbout + ")" : "") + ": " + reason
            + " | sessions: " + sessions;
    }
    const std::string session = snapshot.sessions.empty() ? std::string() : snapshot.sessions.front().name;
    const std::string activities = earliest(snapshot.activities, activityLimit, "; ",
        [](const ContextFlagSnapshot::Activity& activity) { return activity.text; });
    return "session \"" + session + "\" (context \"" + snapshot.contextName + "\""
        + (showsAbout ? ", about: " + snapshot.contextAbout : "") + "): " + reason + " | activities: " + activities;
}

std::string lines(std::span<const ContextFlagEntry> entries)
{
    if (entries.empty())
        return "none";
    std::string text;
    for (const ContextFlagEntry& entry : entries) {
        if (!text.empty())
            text += '\n';
        text += "- " + line(entry, false);
    }
    return text;
}

std::vector<std::string> memoryLines(std::span<const ContextFlagEntry> entries, const AppCalendar& calendar)
{
    std::vector<std::string> result;
    for (const ContextFlagEntry& entry : entries) {
        const DateComponents time = calendar.components(entry.flaggedAt);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d ", time.hour, time.minute);
        result.push_back("- " + std::string(clock) + line(entry, true));
    }
    return result;
}

} // namespace quorvel::ContextFlagPrompt
