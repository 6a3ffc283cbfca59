#include "QuorvelMCP/ContextTools.hpp"

#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Day/DayText.hpp"
#include "ContextCore/Day/WindowTitleUsage.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "QuorvelMCP/ResultText.hpp"
#include "QuorvelMCP/ToolArguments.hpp"
#include "QuorvelMCP/ToolError.hpp"

#include <algorithm>

// get_context and list_activities: one loaded day, its layout and its window titles, turned into
// records with every duration in whole minutes.

namespace quorvel {
namespace {

constexpr double maxFrameGap = 120; // seconds after which a frame stops counting
constexpr std::size_t maxWindowTitles = 5;

// One loaded day.
struct DayDetail {
    DayContextLayout layout;
    std::vector<WindowTitleUsage::Frame> titleFrames;
    std::string date;
    std::vector<ActivityRecord> activities; // by start, then id
};

DayDetail loadDayDetail(Date day, ContextStore& store, const AppCalendar& calendar)
{
    const Date next = ToolArguments::nextDay(day, calendar);
    DayDetail detail { DayContextLayout(store.loadDay(day, next), day, next, calendar),
        store.windowTitleFrames(day, next), DayText::dayKey(day, calendar), {} };
    detail.activities = detail.layout.snapshot.activities;
    std::stable_sort(detail.activities.begin(), detail.activities.end(),
        [](const ActivityRecord& first, const ActivityRecord& second) {
            return first.start != second.start ? first.start < second.start : first.id < second.id;
        });
    return detail;
}

template <class Map, class Key> const typename Map::mapped_type* find(const Map& map, const Key& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

std::vector<AppSiteItem> appSiteItems(const std::vector<AppSiteUsage::Entry>* entries, const DaySnapshot& snapshot)
{
    std::vector<AppSiteItem> items;
    if (!entries)
        return items;
    for (const auto& entry : *entries)
        items.push_back({ snapshot.name(entry.item), entry.item.kind == AppSiteUsage::Item::Kind::host ? "site" : "app",
            ResultText::minutes(entry.seconds) });
    return items;
}

ActivityItem activityItem(const ActivityRecord& activity, const AppCalendar& calendar, const DayDetail& detail)
{
    const auto& layout = detail.layout;
    ActivityItem item { activity.id, ResultText::dateTime(activity.start, calendar),
        ResultText::dateTime(activity.end, calendar), activity.text, activity.contextID, activity.sessionID,
        appSiteItems(find(layout.activityUsage, activity.id), layout.snapshot), std::nullopt, {} };
    if (item.appsSites.empty())
        item.app = activity.app;
    // Titles count only the part of the activity inside the day.
    const TimeSpan span { std::max(activity.start, layout.dayStart), std::min(activity.end, layout.dayEnd) };
    auto titles = WindowTitleUsage::entries(detail.titleFrames, span, maxFrameGap);
    WindowTitleUsage::sortEntries(titles);
    for (std::size_t index = 0; index < titles.size() && index < maxWindowTitles; ++index)
        item.windowTitles.push_back({ titles[index].title, ResultText::minutes(titles[index].seconds) });
    return item;
}

} // namespace

std::pair<ContextRecord, Date> ContextTools::detailTarget(
    const Json& arguments, ContextStore& store, const AppCalendar& calendar) const
{
    const Date today = calendar.startOfDay(environment_.now());
    const auto date = ToolArguments::dayArgument(arguments, "date", calendar, today);
    const auto id = ToolArguments::requiredIntegerArgument(arguments, "context_id");
    const auto record = store.raisingLastActivity(resolvedRecord(id, store));
    // A last activity after today (a clock set back) shows today.
    return { record, date.value_or(std::min(today, calendar.startOfDay(record.lastActivityAt))) };
}

ContextDetail ContextTools::contextDetail(const Json& arguments) const
{
    const auto calendar = ResultText::checkCalendar();
    const auto store = this->store();
    const auto [record, day] = detailTarget(arguments, *store, calendar);
    const DayDetail detail = loadDayDetail(day, *store, calendar);
    const auto& layout = detail.layout;

    std::vector<ActivityRecord> activities;
    std::copy_if(detail.activities.begin(), detail.activities.end(), std::back_inserter(activities),
        [id = record.id](const ActivityRecord& activity) { return activity.contextID == id; });
    std::vector<SessionRecord> sessions;
    std::set<std::int64_t> sessionIDs;
    for (const auto& [id, session] : layout.snapshot.sessions)
        if (session.contextID == record.id) {
            sessions.push_back(session);
            sessionIDs.insert(id);
        }
    std::sort(sessions.begin(), sessions.end(), [](const SessionRecord& first, const SessionRecord& second) {
        return first.start != second.start ? first.start < second.start : first.id < second.id;
    });
    const auto sessionFlags = store->sessionFlags(sessionIDs);

    ContextDetail result;
    result.context = contextItems({ record }, *store).front();
    if (const auto flag = store->contextFlag(record.id))
        result.flag = FlagInfo { flag->reason, ResultText::dateTime(flag->flaggedAt, calendar) };
    result.date = detail.date;
    const auto* provisional = find(layout.provisionalSeconds, record.id);
    result.spentMinutes = ResultText::minutes(layout.recordedSeconds(activities) + (provisional ? *provisional : 0));
    for (const auto& session : sessions) {
        std::vector<ActivityRecord> own;
        std::copy_if(activities.begin(), activities.end(), std::back_inserter(own),
            [&](const ActivityRecord& activity) { return activity.sessionID == session.id; });
        SessionDetail item { session.id, session.name, ResultText::dateTime(session.start, calendar),
            ResultText::dateTime(session.end, calendar), ResultText::minutes(layout.recordedSeconds(own)), std::nullopt,
            appSiteItems(find(layout.sessionUsage, session.id), layout.snapshot) };
        if (const auto* flag = find(sessionFlags, session.id))
            item.flag = FlagInfo { flag->reason, ResultText::dateTime(flag->flaggedAt, calendar) };
        result.sessions.push_back(std::move(item));
    }
    for (const auto& activity : activities)
        result.activities.push_back(activityItem(activity, calendar, detail));
    result.appsSites = appSiteItems(find(layout.contextUsage, record.id), layout.snapshot);
    return result;
}

ActivityList ContextTools::listActivities(const Json& arguments) const
{
    const auto calendar = ResultText::checkCalendar();
    const Date today = calendar.startOfDay(environment_.now());
    const Date day = ToolArguments::dayArgument(arguments, "date", calendar, today).value_or(today);
    const auto limit = ToolArguments::limitArgument(arguments, 100);
    const auto offset = ToolArguments::integerArgument(arguments, "offset").value_or(0);
    if (offset < 0)
        throw ToolError("offset must be 0 or more.");
    const auto store = this->store();
    const DayDetail detail = loadDayDetail(day, *store, calendar);

    ActivityList list { detail.date, {}, static_cast<std::int64_t>(detail.activities.size()) };
    // Counted from what is left, so that no offset and limit add up past the list.
    const auto total = static_cast<std::uint64_t>(detail.activities.size());
    const auto first = std::min(static_cast<std::uint64_t>(offset), total);
    const auto count = std::min(static_cast<std::uint64_t>(limit), total - first);
    for (std::uint64_t index = first; index < first + count; ++index)
        list.activities.push_back(activityItem(detail.activities[index], calendar, detail));
    return list;
}

} // namespace quorvel
