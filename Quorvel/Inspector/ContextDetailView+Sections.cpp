#include <algorithm>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "ContextCore/Text/AppStrings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "Quorvel/ContextEditing/ContextMenuEnvironment.hpp"
#include "Quorvel/ContextEditing/ContextMenuItems.hpp"
#include "Quorvel/Inspector/OpenSiteAddress.hpp"
#include "SharedUI/ContextEditing/ContextCloseButtonLabel.hpp"

namespace quorvel {

namespace {

template <class Map> auto entriesOf(const Map& map, std::int64_t id) -> typename Map::mapped_type
{
    const auto found = map.find(id);
    return found == map.end() ? typename Map::mapped_type {} : found->second;
}

template <class Map> auto entryOf(const Map& map, std::int64_t id) -> std::optional<typename Map::mapped_type>
{
    const auto found = map.find(id);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

} // namespace

// --- Sections of a context ---

std::vector<ContextDetailView::Section> ContextDetailView::contextSections(const ContextRecord& context) const
{
    std::vector<Section> sections { Section::title, Section::status, Section::timeSummary };
    if (snapshot().contextFlags.contains(context.id))
        sections.push_back(Section::flagLine);
    sections.insert(sections.end(), { Section::productivity, Section::project });
    if (!context.latest.empty())
        sections.push_back(Section::latest);
    if (!sessions(context).empty())
        sections.push_back(Section::sessions);
    if (!entriesOf(inputs_.layout.contextUsage, context.id).empty())
        sections.push_back(Section::appsSites);
    sections.insert(sections.end(), { Section::notes, Section::noteEnd });
    return sections;
}

ContextDetailView::StatusButton ContextDetailView::statusButton(const ContextRecord& context) const
{
    const bool isClosed = context.status == ContextStatus::closed;
    auto label = contextCloseButtonLabel(isClosed, language());
    return { std::move(label.title), std::move(label.symbol), !isClosed };
}

void ContextDetailView::pressStatus(const ContextRecord& context)
{
    const bool isClosed = context.status == ContextStatus::closed;
    environment_.trackClick(
        isClosed ? UsageEvent::Control::inspectorReopenContext : UsageEvent::Control::inspectorCloseContext);
    environment_.actions.start(environment_.actions.setContextClosed(context.id, !isClosed, environment_.clock->now()));
}

void ContextDetailView::pressRename(const ContextRecord& context)
{
    environment_.trackClick(UsageEvent::Control::inspectorRename);
    if (const auto& request = environment_.requests.rename)
        request->target.set(ContextRenameRequest::Target { context.id, context.name });
}

void ContextDetailView::setProductivity(std::int64_t contextID, ContextProductivity productivity)
{
    environment_.actions.start(
        environment_.actions.setContextProductivity(contextID, productivity, UsageEvent::CorrectionSource::mainWindow));
}

std::optional<ProjectRecord> ContextDetailView::contextProject(const ContextRecord& context) const
{
    if (!context.projectID || !environment_.project)
        return std::nullopt;
    return environment_.project(context.projectID);
}

std::vector<MenuItem> ContextDetailView::projectMenu(const ContextRecord& context) const
{
    const ContextMenuEnvironment menu {
        .actions = environment_.actions,
        .trackClick = environment_.trackClick,
        .now = [clock = environment_.clock] { return clock->now(); },
        .language = language(),
        .newProjectRequest = environment_.requests.newProject,
    };
    return ContextMenuItems::projects(context, environment_.projects ? environment_.projects() : std::vector<ProjectRecord> {}, menu);
}

void ContextDetailView::editContextFlag(std::int64_t contextID)
{
    environment_.trackClick(UsageEvent::Control::inspectorFlagEdit);
    setFlagPopover(FlagPopover::context(contextID, FlagPopover::Anchor::contextLine));
}

void ContextDetailView::removeContextFlag(std::int64_t contextID)
{
    environment_.trackClick(UsageEvent::Control::inspectorUnflag);
    environment_.actions.start(environment_.actions.unflagContext(contextID));
}

// --- The flag editor ---

ContextFlagPopover ContextDetailView::flagEditor(const FlagPopover& popover)
{
    const std::weak_ptr<ContextDetailView> weak = weak_from_this();
    // Committed, cancelled or removed: a kept reason has served. Closed from outside, or because
    // its control went, the editor leaves it for the next one.
    auto close = [weak, popover, kept = keptFlags_] {
        kept->erase(popover.subject);
        if (const auto self = weak.lock(); self && self->flagPopover_ == popover)
            self->setFlagPopover(std::nullopt);
    };
    // Kept first, also when the inspector has gone meanwhile; the window's edit notice says the
    // store failed.
    auto failed = [weak, popover, kept = keptFlags_](std::string reason) {
        (*kept)[popover.subject] = std::move(reason);
        if (const auto self = weak.lock())
            self->flagFailed(popover);
    };
    std::optional<std::string> reason;
    ContextFlagPopover::Actions actions;
    if (const auto* subject = std::get_if<FlagPopover::ContextSubject>(&popover.subject)) {
        reason = entryOf(snapshot().contextFlags, subject->contextID);
        actions = ContextFlagPopover::forContext(environment_.actions, subject->contextID,
            DateInterval { inputs_.layout.dayStart, inputs_.layout.dayEnd }, std::move(close), environment_.trackClick,
            std::move(failed));
    } else {
        const auto& session = std::get<FlagPopover::SessionSubject>(popover.subject);
        reason = entryOf(snapshot().sessionFlags, session.id);
        actions = ContextFlagPopover::forSession(environment_.actions, session.id, session.contextID, session.start,
            [clock = environment_.clock] { return clock->now(); }, std::move(close), environment_.trackClick,
            std::move(failed));
    }
    const auto kept = keptFlags_->find(popover.subject);
    const bool isFailed = kept != keptFlags_->end();
    ContextFlagPopover editor(isFailed ? kept->second : reason.value_or(""), reason.has_value(), std::move(actions), language());
    if (isFailed)
        editor.setError(localizedString("flagSaveFailed", language()));
    return editor;
}

void ContextDetailView::flagEditorDismissed(const FlagPopover& popover)
{
    if (flagPopover_ == popover)
        setFlagPopover(std::nullopt);
}

void ContextDetailView::flagFailed(const FlagPopover& popover)
{
    // Its editor opens again with the kept reason where it still can: another editor opened
    // meanwhile keeps its place, and a control that is gone takes none; the reason then waits for
    // the next editor of that flag.
    if (!flagPopover_ && fits(popover))
        setFlagPopover(popover);
}

// --- Sessions ---

ContextDetailView::SessionRow ContextDetailView::sessionRow(const SessionRecord& session) const
{
    const auto calendar = environment_.calendar();
    const auto language = this->language();
    SessionRow row;
    row.session = session;
    row.timeSpan = CalendarDates::clockText(session.start, false, calendar, language) + "–"
        + CalendarDates::clockText(session.end, false, calendar, language);
    row.isExpanded = expandedSessions_.contains(session.id);
    row.flagReason = entryOf(snapshot().sessionFlags, session.id);
    row.buttonPopover = FlagPopover::session(session.id, session.contextID, session.start, FlagPopover::Anchor::sessionButton);
    row.linePopover = FlagPopover::session(session.id, session.contextID, session.start, FlagPopover::Anchor::sessionLine);
    row.isFlagButtonVisible = row.flagReason || hoveredSession_ == session.id || flagPopover_ == row.buttonPopover;
    row.flagSymbol = row.flagReason ? "flag.fill" : "flag";
    row.flagHelp = localizedString(row.flagReason ? "flagEdit" : "flag", language);
    const auto activities = sessionActivities(session);
    row.recordedTime = localizedString(
        localized::contextDetailSpentTime(FlowBarTotals::durationText(inputs_.layout.recordedSeconds(activities), language)),
        language);
    for (const auto& activity : activities)
        row.activities.push_back({ activity.id, CalendarDates::clockText(activity.start, false, calendar, language), activity.text });
    row.usage = entriesOf(inputs_.layout.sessionUsage, session.id);
    return row;
}

void ContextDetailView::pressSessionToggle(std::int64_t sessionID)
{
    environment_.trackClick(UsageEvent::Control::inspectorSessionToggle);
    toggleSession(sessionID);
}

void ContextDetailView::pressSessionFlag(const SessionRecord& session)
{
    environment_.trackClick(UsageEvent::Control::inspectorSessionFlag);
    setFlagPopover(FlagPopover::session(session.id, session.contextID, session.start, FlagPopover::Anchor::sessionButton));
}

void ContextDetailView::splitSession(const SessionRecord& session)
{
    environment_.trackClick(UsageEvent::Control::inspectorSessionSplit);
    const auto& request = environment_.requests.split;
    if (!request)
        return;
    boost::asio::co_spawn(environment_.executor,
        [request, contextID = session.contextID, sessionID = session.id] { return request->open(contextID, sessionID); },
        boost::asio::detached);
}

void ContextDetailView::editSessionFlag(const SessionRecord& session)
{
    environment_.trackClick(UsageEvent::Control::inspectorFlagEdit);
    setFlagPopover(FlagPopover::session(session.id, session.contextID, session.start, FlagPopover::Anchor::sessionLine));
}

void ContextDetailView::removeSessionFlag(std::int64_t sessionID)
{
    environment_.trackClick(UsageEvent::Control::inspectorUnflag);
    environment_.actions.start(environment_.actions.unflagSession(sessionID));
}

// --- Apps and sites ---

ContextDetailView::UsageList ContextDetailView::usageList(UsageListID id, const std::vector<AppSiteUsage::Entry>& entries) const
{
    UsageList list;
    list.id = id;
    list.heading = localizedString("contextDetailAppsSites", language());
    list.isExpanded = expandedUsageLists_.contains(id);
    if (entries.empty())
        return list;
    list.rows.push_back(usageRow(entries.front()));
    if (entries.size() < 2)
        return list;
    list.toggleText = localizedString(
        localized::contextDetailAppsSitesMore(static_cast<std::int64_t>(entries.size() - 1)), language());
    if (list.isExpanded) {
        for (auto entry = entries.begin() + 1; entry != entries.end(); ++entry)
            list.rows.push_back(usageRow(*entry));
    }
    return list;
}

ContextDetailView::UsageRow ContextDetailView::usageRow(const AppSiteUsage::Entry& entry) const
{
    UsageRow row { entry.item, snapshot().name(entry.item), CalendarDates::durationText(entry.seconds, language()), std::nullopt };
    if (entry.item.kind == AppSiteUsage::Item::Kind::host)
        row.siteAddress = openSiteAddress(row.name);
    return row;
}

void ContextDetailView::pressUsageToggle(UsageListID list)
{
    environment_.trackClick(UsageEvent::Control::inspectorAppSiteToggle);
    toggleUsageList(list);
}

void ContextDetailView::openSite(const std::string& address)
{
    environment_.trackClick(UsageEvent::Control::inspectorOpenSite);
    if (environment_.openURL)
        environment_.openURL(address);
}

std::string ContextDetailView::activityTimeSpan(const ActivityRecord& activity) const
{
    const auto calendar = environment_.calendar();
    return CalendarDates::clockText(activity.start, false, calendar, language()) + "–"
        + CalendarDates::clockText(activity.end, false, calendar, language());
}

ContextDetailView::ActivityDetail ContextDetailView::activityDetail(const ActivityRecord& activity) const
{
    ActivityDetail detail { activityTimeSpan(activity), {}, activity.app, activity.text };
    if (const auto usage = inputs_.layout.activityUsage.find(activity.id); usage != inputs_.layout.activityUsage.end()) {
        for (const auto& entry : usage->second) {
            UsageRow row = usageRow(entry);
            row.duration.reset();
            detail.rows.push_back(std::move(row));
        }
    }
    return detail;
}

} // namespace quorvel
