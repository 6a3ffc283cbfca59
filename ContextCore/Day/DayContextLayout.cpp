#include "ContextCore/Day/DayContextLayout.hpp"

#include "ContextCore/Day/ContextRowOrder.hpp"
#include "ContextCore/Day/DayUsage.hpp"
#include "ContextCore/Day/OpenPeriods.hpp"

#include <algorithm>
#include <set>

namespace quorvel {

namespace {

using Entries = std::vector<AppSiteUsage::Entry>;

constexpr double usageGap = 120;

template <class Key>
std::map<std::int64_t, Entries> mergedUsage(const std::vector<ActivityRecord>& activities, Key key,
    const std::map<std::int64_t, Entries>& activityUsage)
{
    std::map<std::int64_t, std::vector<Entries>> lists;
    for (const ActivityRecord& activity : activities) {
        if (const std::optional<std::int64_t> id = key(activity)) {
            const auto usage = activityUsage.find(activity.id);
            lists[*id].push_back(usage == activityUsage.end() ? Entries() : usage->second);
        }
    }
    std::map<std::int64_t, Entries> result;
    for (const auto& [id, entries] : lists)
        result.emplace(id, AppSiteUsage::merged(entries));
    return result;
}

} // namespace

double DayContextLayout::x(Date date, Date dayStart, Date dayEnd)
{
    const Date clamped = std::min(std::max(date, dayStart), dayEnd);
    return clamped.secondsSince(dayStart) / 60 * unitsPerMinute;
}

std::map<std::int64_t, int> DayContextLayout::colorSlots(
    std::span<const Row> rows, const std::map<std::int64_t, ContextRecord>& contexts)
{
    std::map<std::int64_t, int> slots;
    int unproductive = 0;
    int others = 0;
    for (const Row& row : rows) {
        const auto context = contexts.find(row.contextID);
        if (context != contexts.end() && context->second.productivity == ContextProductivity::unproductive)
            slots[row.contextID] = paletteSize - 1 - unproductive++ % paletteSize;
        else
            slots[row.contextID] = others++ % paletteSize;
    }
    return slots;
}

std::vector<DayContextLayout::HourLine> DayContextLayout::hourLines(Date dayStart, const AppCalendar& calendar)
{
    const auto slots = HourlyUsage::slots(dayStart, calendar);
    const Date dayEnd = slots.empty() ? dayStart : slots.back().end;
    std::vector<HourLine> lines;
    lines.reserve(slots.size());
    for (const auto& slot : slots)
        lines.push_back({ slot.hour, x(slot.start, dayStart, dayEnd) });
    return lines;
}

DayContextLayout::DayContextLayout(DaySnapshot daySnapshot, Date start, Date end, const AppCalendar& calendar)
    : snapshot(std::move(daySnapshot))
    , dayStart(start)
    , dayEnd(end)
{
    const DayUsage usage(snapshot, start, end, calendar);
    recorded = usage.recorded;
    const auto position = [&](Date date) { return x(date, dayStart, dayEnd); };
    const std::vector<ActivityRecord>& activities = snapshot.activities;

    if (snapshot.activityAppSites) {
        activityUsage = *snapshot.activityAppSites;
    } else {
        for (const ActivityRecord& record : activities) {
            const TimeSpan span { std::max(record.start, dayStart), std::min(record.end, dayEnd) };
            activityUsage[record.id] = AppSiteUsage::entries(snapshot.frames, span, usageGap);
        }
    }
    sessionUsage = mergedUsage(activities, [](const ActivityRecord& record) { return record.sessionID; }, activityUsage);
    contextUsage = mergedUsage(activities, [](const ActivityRecord& record) { return record.contextID; }, activityUsage);

    std::map<std::int64_t, std::vector<ProvisionalMark>> provisionalByContext;
    for (std::size_t index = 0; index < usage.provisional.size(); ++index) {
        const ProvisionalPiece& piece = usage.provisional[index];
        ProvisionalMark mark { "p" + std::to_string(index), position(piece.span.start), position(piece.span.end),
            piece.contextID };
        provisionalByContext[piece.contextID].push_back(mark);
        provisionalActivity.push_back(std::move(mark));
    }

    std::map<std::int64_t, std::vector<const ActivityRecord*>> activitiesByContext;
    std::map<std::int64_t, std::vector<Date>> activityEnds;
    for (const ActivityRecord& record : activities) {
        if (record.contextID) {
            activitiesByContext[*record.contextID].push_back(&record);
            activityEnds[*record.contextID].push_back(record.end);
        }
    }
    const auto lastEnds = ContextRowOrder::lastEnds(activityEnds, usage.provisional, dayEnd);

    provisionalSeconds = usage.provisionalSeconds;
    const std::set<std::int64_t> dayContexts(usage.contextIDs.begin(), usage.contextIDs.end());
    std::erase_if(snapshot.contexts, [&](const auto& entry) { return !dayContexts.contains(entry.first); });

    std::map<std::int64_t, std::vector<Date>> closes;
    for (const OpenCloseCounts::Change& change : snapshot.statusChanges) {
        if (change.status == ContextStatus::closed && change.contextID)
            closes[*change.contextID].push_back(change.time);
    }

    rows.reserve(usage.contextIDs.size());
    for (const std::int64_t contextID : usage.contextIDs) {
        Row row { contextID, {}, {}, std::nullopt };
        if (const auto found = activitiesByContext.find(contextID); found != activitiesByContext.end()) {
            std::vector<const ActivityRecord*> acts = found->second;
            std::stable_sort(acts.begin(), acts.end(),
                [](const ActivityRecord* first, const ActivityRecord* second) { return first->start < second->start; });
            std::vector<TimeSpan> spans;
            spans.reserve(acts.size());
            for (const ActivityRecord* act : acts)
                spans.push_back({ std::max(act->start, dayStart), std::min(act->end, dayEnd) });
            const auto closedAt = closes.find(contextID);
            const auto groups = OpenPeriods::groups(
                spans, closedAt == closes.end() ? std::span<const Date>() : std::span<const Date>(closedAt->second));

            for (std::size_t periodIndex = 0; periodIndex < groups.size(); ++periodIndex) {
                const std::string periodID = std::to_string(contextID) + "-" + std::to_string(periodIndex);
                std::vector<const ActivityRecord*> members;
                members.reserve(groups[periodIndex].size());
                for (const std::size_t index : groups[periodIndex])
                    members.push_back(acts[index]);

                Period period { periodID, position(members.front()->start), 0, {}, {} };
                double greatestEnd = position(members.front()->end);
                std::map<std::int64_t, std::size_t> chipOfSession;
                for (const ActivityRecord* act : members) {
                    const double x0 = position(act->start);
                    const double x1 = position(act->end);
                    greatestEnd = std::max(greatestEnd, x1);
                    if (!act->sessionID)
                        continue;
                    const auto [chip, inserted] = chipOfSession.try_emplace(*act->sessionID, period.chips.size());
                    if (inserted) {
                        period.chips.push_back(
                            { periodID + "-" + std::to_string(*act->sessionID), *act->sessionID, x0, x1 });
                    } else {
                        Chip& existing = period.chips[chip->second];
                        existing.x0 = std::min(existing.x0, x0);
                        existing.x1 = std::max(existing.x1, x1);
                    }
                }
                // A period is at least one minute wide.
                period.endX = std::max(greatestEnd, period.startX + unitsPerMinute);
                period.bars = BarRuns::merge(
                    members, [&](const ActivityRecord* act) { return position(act->start); },
                    [&](const ActivityRecord* act) { return position(act->end); },
                    [](const ActivityRecord* act) { return act->contextID; }, barGap);
                row.periods.push_back(std::move(period));
            }
        }
        if (const auto marks = provisionalByContext.find(contextID); marks != provisionalByContext.end())
            row.provisional = marks->second;
        if (const auto end = lastEnds.find(contextID); end != lastEnds.end())
            row.lastEnd = end->second;
        rows.push_back(std::move(row));
    }
    colors = colorSlots(rows, snapshot.contexts);

    activity.reserve(activities.size());
    for (const ActivityRecord& record : activities)
        activity.push_back({ record.id, position(record.start), position(record.end), record.contextID });

    std::vector<DayTreemap::Entry> entries;
    for (const Row& row : rows) {
        const auto context = snapshot.contexts.find(row.contextID);
        if (context == snapshot.contexts.end())
            continue;
        const ContextRecord& record = context->second;
        const auto seconds = usage.contextSeconds.find(record.id);
        const auto usageEntries = contextUsage.find(record.id);
        std::optional<AppSiteUsage::Item> topItem;
        if (usageEntries != contextUsage.end() && !usageEntries->second.empty())
            topItem = usageEntries->second.front().item;
        entries.push_back({ record.id, record.name, record.productivity == ContextProductivity::unproductive,
            record.projectID, seconds == usage.contextSeconds.end() ? 0.0 : seconds->second, topItem });
    }
    entries.push_back({ std::nullopt, std::string(), false, std::nullopt, usage.unassignedSeconds, std::nullopt });
    treemapGroups = DayTreemap::groups(entries);

    workSpans = usage.workSpans;
    hourlyUsage = usage.hours;
}

double DayContextLayout::recordedSeconds(std::span<const ActivityRecord> activities) const
{
    return DayUsage::recordedSeconds(activities, recorded, dayStart, dayEnd);
}

double DayContextLayout::recordedTotalSeconds() const
{
    double total = 0;
    for (const DateInterval& interval : recorded)
        total += interval.duration();
    return total;
}

DayContextLayout DayContextLayout::addingRows(std::span<const ContextRecord> contexts) const
{
    std::set<std::int64_t> hasRow;
    for (const Row& row : rows)
        hasRow.insert(row.contextID);
    std::vector<const ContextRecord*> added;
    for (const ContextRecord& context : contexts) {
        // A context given twice still gets one row.
        if (hasRow.insert(context.id).second)
            added.push_back(&context);
    }
    if (added.empty())
        return *this;
    std::stable_sort(added.begin(), added.end(), [](const ContextRecord* first, const ContextRecord* second) {
        return first->lastActivityAt < second->lastActivityAt;
    });
    DayContextLayout result = *this;
    for (const ContextRecord* context : added) {
        result.snapshot.contexts[context->id] = *context;
        result.rows.push_back({ context->id, {}, {}, std::nullopt });
    }
    result.colors = colorSlots(result.rows, result.snapshot.contexts);
    return result;
}

} // namespace quorvel
