// The helper's tray item and the open-context watcher it shows, made with the other services.
// Kept apart from the rest of the delegate: today's figures bring the views' geometry, whose Rect
// is not the one the desktop layers include.
#include "QuorvelHelper/Program/HelperAppDelegate.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/DBus/DBusQuery.hpp"
#include "Platform/Desktop/StatusNotifierHost.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Recording/RecordingPauseController.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "QuorvelHelper/Shell/MainAppLink.hpp"
#include "QuorvelHelper/Shell/WorkEnvironmentOpener.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"
#include "QuorvelHelper/Views/ContextStatusItem.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/Icons/SiteIconFetcher.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"

namespace quorvel {

void HelperAppDelegate::makeStatusItem()
{
    const auto store = AppChannel::store();
    const auto calendar = [] { return AppChannel::calendar(); };
    watcher_ = OpenContextWatcher::make({ store, center_, UserDefaults::standard(), clock_, calendar,
                                            [](const std::map<std::int64_t, HostRecord>& hosts) {
                                                SiteIconFetcher::shared()->fetchIcons(hosts);
                                            } },
        main_);
    todayTotals_ = std::make_shared<TodayTotals>(main_, TodayTotals::Sources { store, UserDefaults::standard(), clock_, calendar, center_ });

    ContextStatusItem::Sources sources {
        .watcher = watcher_,
        .todayTotals = todayTotals_,
        .standard = UserDefaults::standard(),
        .center = center_,
        .clock = clock_,
        .language = [] { return AppChannel::resolvedLanguage(); },
        .calendar = calendar,
        .flowState = [] { return AppChannel::currentFlowState(); },
        .recordingStop = [clock = clock_] { return RecordingSettings::recordingStop(clock->now()); },
        .problemLines =
            [] {
                return sharedModelConnections()->problemLines(RuleStore::shared()->rules(), AppChannel::resolvedLanguage());
            },
        .isOnboardingComplete = [] { return isOnboardingComplete(); },
        .trayHostOnBus =
            [] {
                DBusQuery bus(DBusQuery::Bus::session);
                return StatusNotifierHost::isRegistered(bus);
            },
        .appDisplayName = AppChannel::identity().appName,
        .recordingProblem =
            [weak = weak_from_this()] {
                const auto self = weak.lock();
                return self ? self->recordingProblem_ : std::nullopt;
            },
        .project = [](std::optional<std::int64_t> id) { return ProjectCatalog::shared()->project(id); },
    };
    // The pause, the resume and the flow switch are written to the settings, which redraw the item
    // through their change notices; the other programs hear of them from the relay.
    const std::weak_ptr<HelperAppDelegate> weak = weak_from_this();
    const auto changed = [weak] {
        if (const auto self = weak.lock()) {
            self->pauseController_->refresh();
            self->relay_->postSoon(ProcessRelay::Command::helperStateChanged);
        }
    };
    ContextStatusItem::Actions actions {
        .openMainApp = [link = mainAppLink_] { link->openMainApp({}); },
        .showContextMonitor =
            [weak] {
                if (const auto self = weak.lock())
                    self->monitor_->showMonitor(UsageEvent::MonitorSource::menuBar);
            },
        .quitAll = [link = mainAppLink_] { link->quitAll(); },
        .returnToContext = [opener = opener_](const WorkEnvironment& environment) { return opener->open(environment); },
        .pauseRecording =
            [clock = clock_, changed](const RecordingPause::Option& option) {
                RecordingSettings::setRecordingPause(option, clock->now());
                changed();
            },
        .resumeRecording =
            [clock = clock_, changed] {
                const bool wasPaused = RecordingSettings::resumeRecording(clock->now());
                changed();
                return wasPaused;
            },
        .setFlowMode =
            [weak](bool on) {
                const auto self = weak.lock();
                if (!self || !AppChannel::setFlowMode(on))
                    return false;
                self->center_->post(FlowClock::didChangeNotification);
                self->relay_->postSoon(ProcessRelay::Command::helperStateChanged);
                return true;
            },
        .track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
    };
    statusItem_ = std::make_unique<ContextStatusItem>(std::move(sources), std::move(actions));
}

} // namespace quorvel
