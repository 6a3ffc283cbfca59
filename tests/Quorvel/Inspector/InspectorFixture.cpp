#include "tests/Quorvel/Inspector/InspectorFixture.hpp"

#include <algorithm>

namespace quorvel::test {

InspectorFixture::InspectorFixture()
{
    addContext(1, "Writing");
    addContext(2, "Reading");
}

InspectorFixture::~InspectorFixture()
{
    settle();
}

void InspectorFixture::addContext(std::int64_t id, std::string name)
{
    ContextRecord context;
    context.id = id;
    context.name = std::move(name);
    context.createdAt = wall(2026, 3, 11, 9);
    day.contexts[id] = std::move(context);
}

void InspectorFixture::addSession(std::int64_t id, std::int64_t contextID, std::string name, Date start, Date end)
{
    SessionRecord session;
    session.id = id;
    session.contextID = contextID;
    session.name = std::move(name);
    session.start = start;
    session.end = end;
    day.sessions[id] = std::move(session);
}

void InspectorFixture::addActivity(std::int64_t id, std::optional<std::int64_t> contextID,
    std::optional<std::int64_t> sessionID, Date start, Date end, std::string text, std::string app)
{
    ActivityRecord activity;
    activity.id = id;
    activity.contextID = contextID;
    activity.sessionID = sessionID;
    activity.start = start;
    activity.end = end;
    activity.app = std::move(app);
    activity.text = std::move(text);
    day.activities.push_back(std::move(activity));
}

DayContextLayout InspectorFixture::layout() const
{
    DayContextLayout layout;
    layout.snapshot = day;
    layout.dayStart = dayStart;
    layout.dayEnd = wall(2026, 3, 12);
    layout.recorded = recorded;
    layout.provisionalSeconds = provisionalSeconds;
    layout.activityUsage = activityUsage;
    layout.sessionUsage = sessionUsage;
    layout.contextUsage = contextUsage;
    return layout;
}

ContextDetailView::Inputs InspectorFixture::inputs(
    std::optional<ContextSelection> selection, int copyRequest, std::optional<std::string> returnApp)
{
    std::optional<WorkEnvironment> returnEnvironment;
    if (returnApp)
        returnEnvironment = WorkEnvironment { .bundleID = *returnApp };
    return { selection, layout(), returnEnvironment, copyRequest };
}

ContextDetailView::Environment InspectorFixture::environment()
{
    return {
        .executor = context.get_executor(),
        .clock = clock,
        .calendar = [this] { return wall.calendar(); },
        .language = [this] { return language; },
        .trackClick = [this](UsageEvent::Control control) { clicks.push_back(control); },
        .actions = MainContextEditActions({
            .store = [store = store] { return store; },
            .track = [](UsageEvent) {},
            .executor = context.get_executor(),
            .now = [clock = clock] { return clock->now(); },
        }),
        .requests = requests,
        .isInstalled = [this](const std::string& appID) { return installedApps.contains(appID); },
        .project =
            [this](std::optional<std::int64_t> id) -> std::optional<ProjectRecord> {
            const auto found = std::ranges::find(projects, id, &ProjectRecord::id);
            return found == projects.end() ? std::nullopt : std::optional(*found);
        },
        .returnToContext = [this](std::int64_t contextID, bool again) { returns.emplace_back(contextID, again); },
        .copyToClipboard = [this](const std::string& text) { copies.push_back(text); },
        .noteStore = NotesFixture::environment().store,
        .notifications = center,
        .focusWindow = [] { return std::optional<std::string>("inspector window"); },
        .keptNoteTexts = kept,
        .onClose = [this] { ++closes; },
    };
}

std::shared_ptr<ContextDetailView> InspectorFixture::makeView(
    std::optional<ContextSelection> selection, int copyRequest, std::optional<std::string> returnApp)
{
    auto view = ContextDetailView::make(environment(), inputs(selection, copyRequest, std::move(returnApp)));
    views.push_back(view);
    models.push_back(view->notesModel());
    return view;
}

} // namespace quorvel::test
