// The inspector's texts built from the day: the plain text that copy all puts on the clipboard
// for a context or an activity, the time summary and the session lists both use.
#include <algorithm>
#include <iterator>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"

namespace quorvel {
namespace {

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (&line != &lines.front())
            text += '\n';
        text += line;
    }
    return text;
}

const std::vector<AppSiteUsage::Entry>& entriesOf(
    const std::map<std::int64_t, std::vector<AppSiteUsage::Entry>>& usage, std::int64_t id)
{
    static const std::vector<AppSiteUsage::Entry> none;
    const auto found = usage.find(id);
    return found == usage.end() ? none : found->second;
}

} // namespace

std::string ContextDetailView::copyText() const
{
    if (const auto context = selectedContext())
        return contextCopyText(*context);
    if (const auto activity = selectedActivity())
        return activityCopyText(*activity);
    return {};
}

std::string ContextDetailView::contextCopyText(const ContextRecord& context) const
{
    const auto language = this->language();
    std::vector<std::string> lines { "# " + context.name,
        localizedString(localized::contextCopyProductivity(title(context.productivity, language)), language) };
    if (const auto project = environment_.project ? environment_.project(context.projectID) : std::nullopt)
        lines.push_back(localizedString(localized::contextCopyProject(project->name), language));
    if (!context.about.empty())
        lines.push_back(context.about);
    lines.push_back(timeSummary(context));
    if (!context.latest.empty())
        lines.insert(lines.end(), { "", localizedString("contextDetailLatest", language), context.latest });
    for (const auto& session : sessions(context)) {
        lines.insert(lines.end(), { "", "## " + session.name, sessionCopyLine(session) });
        const auto activities = sessionActivities(session);
        if (!activities.empty()) {
            lines.insert(lines.end(), { "", localizedString("contextCopyActivities", language) });
            for (const auto& activity : activities) {
                lines.push_back("- " + CalendarDates::clockText(activity.start, false, environment_.calendar(), language)
                    + " " + activity.text);
            }
        }
        std::ranges::copy(usageCopyLines(entriesOf(inputs_.layout.sessionUsage, session.id)), std::back_inserter(lines));
    }
    if (const auto usage = usageCopyLines(entriesOf(inputs_.layout.contextUsage, context.id)); !usage.empty()) {
        lines.insert(lines.end(), { "", "## " + localizedString("contextDetailAppsSites", language) });
        lines.insert(lines.end(), usage.begin() + 2, usage.end());
    }
    std::ranges::copy(
        ContextNoteRules::copyLines(notesModel_->notes(), environment_.clock->now(), environment_.calendar(), language),
        std::back_inserter(lines));
    return joinedLines(lines);
}

std::string ContextDetailView::activityCopyText(const ActivityRecord& activity) const
{
    const ActivityDetail detail = activityDetail(activity);
    std::vector<std::string> lines { detail.timeSpan };
    if (detail.rows.empty()) {
        lines.push_back(detail.app);
    } else {
        for (const auto& row : detail.rows)
            lines.push_back(row.name);
    }
    lines.push_back(detail.text);
    return joinedLines(lines);
}

std::string ContextDetailView::sessionCopyLine(const SessionRecord& session) const
{
    const auto calendar = environment_.calendar();
    const auto language = this->language();
    const double seconds = inputs_.layout.recordedSeconds(sessionActivities(session));
    return CalendarDates::clockText(session.start, false, calendar, language) + "–"
        + CalendarDates::clockText(session.end, false, calendar, language) + " · "
        + localizedString(localized::contextDetailSpentTime(FlowBarTotals::durationText(seconds, language)), language);
}

std::vector<std::string> ContextDetailView::usageCopyLines(const std::vector<AppSiteUsage::Entry>& entries) const
{
    if (entries.empty())
        return {};
    const auto language = this->language();
    std::vector<std::string> lines { "", localizedString("contextDetailAppsSites", language) };
    for (const auto& entry : entries)
        lines.push_back("- " + snapshot().name(entry.item) + " " + CalendarDates::durationText(entry.seconds, language));
    return lines;
}

std::string ContextDetailView::timeSummary(const ContextRecord& context) const
{
    std::vector<ActivityRecord> activities;
    std::ranges::copy_if(snapshot().activities, std::back_inserter(activities),
        [&](const ActivityRecord& activity) { return activity.contextID == context.id; });
    const Date reference = activities.empty() ? inputs_.layout.dayStart : activities.front().start;
    const auto provisional = inputs_.layout.provisionalSeconds.find(context.id);
    const double seconds = inputs_.layout.recordedSeconds(activities)
        + (provisional == inputs_.layout.provisionalSeconds.end() ? 0 : provisional->second);
    const auto language = this->language();
    return CalendarDates::startedAtText(context.createdAt, reference, environment_.calendar(), language) + " · "
        + localizedString(localized::contextDetailSpentTime(FlowBarTotals::durationText(seconds, language)), language);
}

std::vector<SessionRecord> ContextDetailView::sessions(const ContextRecord& context) const
{
    std::vector<SessionRecord> sessions;
    for (const auto& [id, session] : snapshot().sessions) {
        if (session.contextID == context.id)
            sessions.push_back(session);
    }
    std::ranges::stable_sort(sessions, {}, &SessionRecord::start);
    return sessions;
}

std::vector<ActivityRecord> ContextDetailView::sessionActivities(const SessionRecord& session) const
{
    std::vector<ActivityRecord> activities;
    std::ranges::copy_if(snapshot().activities, std::back_inserter(activities),
        [&](const ActivityRecord& activity) { return activity.sessionID == session.id; });
    return activities;
}

} // namespace quorvel
