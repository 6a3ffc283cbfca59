#include "QuorvelHelper/Program/HelperAppDelegate.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility> // before co_spawn.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Accessibility/BrowserURLReader.hpp"
#include "Platform/Desktop/ColorSchemePortal.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Secrets/SecretStore.hpp"
#include "Platform/Media/SegmentFrameReader.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Session/SleepInhibitor.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11FocusReturn.hpp"
#include "Platform/X11/X11HotKey.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "Platform/X11/X11WindowActivator.hpp"
#include "QuorvelHelper/Analysis/HelperAnalysis.hpp"
#include "QuorvelHelper/DaySummaryReporter.hpp"
#include "QuorvelHelper/Icons/AppSiteIcon.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorHotKey.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"
#include "QuorvelHelper/Nudge/HelperNudgeWindow.hpp"
#include "QuorvelHelper/Quick/HelperQuickJudge.hpp"
#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"
#include "QuorvelHelper/Recording/RecordingPauseController.hpp"
#include "QuorvelHelper/Recording/RecordingQuit.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "QuorvelHelper/Rules/HelperRuleTriggers.hpp"
#include "QuorvelHelper/Shell/MainAppLink.hpp"
#include "QuorvelHelper/Shell/MainAppWatcher.hpp"
#include "QuorvelHelper/Shell/WorkEnvironmentOpener.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "QuorvelHelper/Sync/ContextRegistrar.hpp"
#include "QuorvelHelper/Views/ContextStatusItem.hpp"
#include "SharedUI/ContextEditing/ContextEditFeedback.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Widgets/TextFocusReleaser.hpp"
#include "SharedUI/Theme/ThemeFollower.hpp"

namespace quorvel {

HelperAppDelegate::HelperAppDelegate(Executor mainExecutor, std::function<void(int)> quitProcess)
    : main_(std::move(mainExecutor))
    , quitProcess_(std::move(quitProcess))
{
}

HelperAppDelegate::~HelperAppDelegate() = default;

std::shared_ptr<HelperAppDelegate> HelperAppDelegate::make(Executor mainExecutor, std::function<void(int)> quitProcess)
{
    return std::shared_ptr<HelperAppDelegate>(new HelperAppDelegate(std::move(mainExecutor), std::move(quitProcess)));
}

bool HelperAppDelegate::acquireInstanceLock()
{
    auto outcome = HelperLock::acquire(HelperLock::fileURL(AppChannel::helperAppURL(), AppChannel::supportDirectory()));
    if (auto* acquired = std::get_if<HelperLock::Acquired>(&outcome)) {
        instanceLock_ = std::move(acquired->lock);
        return true;
    }
    if (std::holds_alternative<HelperLock::Held>(outcome))
        return false;
    log_.error(std::string("헬퍼 잠금을 확인하지 못해 잠금 없이 실행함: ")
        + std::strerror(std::get<HelperLock::Failed>(outcome).error));
    return true;
}

bool HelperAppDelegate::shouldKeepRunning() const
{
    return RecordingSettings::recordingEnabled() || (monitor_ && monitor_->isOpen())
        || !AppChannel::runningApplications(AppChannel::baseIdentifier(), AppChannel::mainAppURL()).here.empty();
}

std::string HelperAppDelegate::idleReason() const
{
    std::string reason = "recording is off, the main app is not running and the context monitor is closed";
    for (const auto& domain : UserDefaults::standard()->searchList())
        if (const auto unreadable = domain->unreadableReason())
            reason += "; the settings file " + domain->file().string() + " cannot be read (" + *unreadable
                + "), so its settings, the recording switch among them, read as their defaults";
    return reason;
}

void HelperAppDelegate::terminateIfIdle()
{
    if (shouldKeepRunning())
        return;
    boost::asio::post(main_, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->quit("nothing needs it any more: " + self->idleReason());
    });
}

void HelperAppDelegate::makeServices()
{
    auto& runtime = Runtime::shared();
    center_ = NotificationCenter::shared();
    try {
        timeChanges_ = std::make_unique<SystemTimeChanges>(center_);
    } catch (const std::exception& error) {
        log_.error(std::string("Clock and time-zone changes are not watched: ") + error.what());
    }
    clock_ = runtime.clock();
    relay_ = ProcessRelay::shared();
    awayEvents_ = SystemAwayEvents::shared();
    desktop_ = std::make_shared<X11DesktopProbe>();
    accessibility_ = makeAtspiBrowserURLReader(AppChannel::helperAppURL() / "bin" / "quorvel-atspi-reader");
    const auto apps = std::make_shared<const DesktopApps>(DesktopApps::fromEnvironment());
    const auto windows = std::make_shared<X11WindowActivator>(X11WindowActivator::Options { std::nullopt, apps });
    auto postSoon = [relay = relay_](ProcessRelay::Command command) { relay->postSoon(command); };

    std::shared_ptr<SleepInhibitor> sleepInhibitor;
    try {
        sleepInhibitor = std::make_shared<LogindSleepInhibitor>(
            DBusConnection::open(DBusConnection::Bus::system, runtime.executor()), AppChannel::helperAppName());
    } catch (const std::exception& error) {
        log_.notice(std::string("시스템 버스가 없어 잠자기를 늦추지 않음: ") + error.what());
    }

    // The recorder hands its frames to the judge and its segments to the analysis, which are made
    // after it: the hooks reach them through this delegate.
    const std::weak_ptr<HelperAppDelegate> weak = weak_from_this();
    FrameRecorder::Hooks hooks;
    hooks.submit = [weak](FrameRecorder::Request frame) {
        if (const auto self = weak.lock(); self && self->judge_)
            self->judge_->submitDetached(quickJudgeRequest(frame));
    };
    hooks.frameSaved = [weak] {
        if (const auto self = weak.lock()) {
            self->watcher_->requestRefresh();
            self->relay_->post(ProcessRelay::Command::frameSaved);
        }
    };
    hooks.problem = [weak](std::optional<RecordingProblem> problem) {
        if (const auto self = weak.lock())
            self->showRecordingProblem(problem);
    };
    hooks.segmentFinished = [weak](const std::string& path) {
        const auto self = weak.lock();
        if (!self || !self->analyzer_)
            return;
        boost::asio::co_spawn(self->main_, self->analyzer_->segmentFinished(path), boost::asio::detached);
    };
    FrameStore::Environment frames { AppChannel::supportDirectory(),
        [](const std::string& bundleID) { return AppChannel::appName(bundleID); }, openSegmentWriter,
        makeSegmentFrameReader(), clock_, AppChannel::baseIdentifier() == AppIdentity::defaultIdentifier };
    // The recorder's steps (the desktop, the screenshot, the encoder's input) on a thread of its
    // own, so that they stay on one core and show apart in a profile.
    recorder_ = FrameRecorder::make({ runtime.threadExecutor("capture"), main_, clock_, desktop_,
                                        std::make_shared<X11ScreenCapture>(), accessibility_, sleepInhibitor,
                                        std::move(frames) },
        std::move(hooks));
    analyzer_ = makeHelperAnalyzer(recorder_);
    judge_ = QuickJudge::make(helperQuickJudgeEnvironment(analyzer_));
    ruleTriggers_ = RuleTriggers::make(helperRuleTriggersEnvironment(analyzer_, judge_));

    flowAutoOff_ = FlowAutoOff::make({ clock_, main_, center_, awayEvents_, postSoon });
    DeskReturnTracker::Hooks deskHooks;
    deskHooks.flowMayHaveChanged = [weak] {
        if (const auto self = weak.lock())
            self->registrar_->settingsChanged();
    };
    deskHooks.wake = [weak] {
        if (const auto self = weak.lock())
            self->registrar_->userReturned();
    };
    deskHooks.deskReturn = [weak](Date at) {
        if (const auto self = weak.lock()) {
            self->watcher_->setPendingDeskReturn(at);
            self->watcher_->requestRefresh();
        }
    };
    deskReturn_ = DeskReturnTracker::make({ clock_, main_, awayEvents_, desktop_, flowAutoOff_ }, std::move(deskHooks));
    interruptionObserver_ = RecordingInterruptionObserver::make({ main_, awayEvents_ },
        [recorder = recorder_](RecordingInterruption interruption, bool active) {
            return recorder->setInterruption(interruption, active);
        });
    pauseController_ = RecordingPauseController::make({ clock_, main_, center_, awayEvents_, postSoon });
    registrar_ = ContextRegistrar::make({ AppChannel::serverURL(), AppChannel::store(), HttpClient::shared(),
        SecretStore::shared(), AppChannel::baseIdentifier(), clock_, main_, center_, AppSiteIcon::fromEnvironment(),
        [pause = std::weak_ptr(pauseController_)](bool on, Date at) {
            if (const auto controller = pause.lock())
                controller->applyFlowMode(on, at);
        },
        UsageReporter::shared() });
    flowClock_ = std::make_unique<FlowClock>(main_,
        FlowClock::Sources { center_, clock_, awayEvents_.get(),
            [] {
                return FlowClock::Inputs {
                    AppChannel::isWorkScheduleEnabled() ? std::optional(AppChannel::workSchedule()) : std::nullopt,
                    AppChannel::flowOverride() };
            },
            [] { return AppChannel::calendar(); } });

    std::shared_ptr<ColorSchemePortal> portal;
    try {
        portal = std::make_shared<ColorSchemePortal>(DBusConnection::open(DBusConnection::Bus::session, runtime.executor()));
    } catch (const std::exception&) {
        // without a session bus the light appearance stays
    }
    themeFollower_ = ThemeFollower::make(main_, { UserDefaults::standard(), center_, portal, &QtTheme::apply });
    textFocusReleaser_ = std::make_unique<TextFocusReleaser>(center_);

    mainAppLink_ = MainAppLink::make({ AppChannel::baseIdentifier(), AppChannel::mainAppURL(), ProcessLauncher::shared(),
        windows, [relay = relay_](ProcessRelay::Command command, std::optional<std::string> payload) {
            relay->post(command, std::move(payload));
        },
        [weak] {
            if (const auto self = weak.lock())
                self->quit("the user quit it from its menu");
        },
        clock_, main_, runtime.workerExecutor() });
    mainAppWatcher_ = MainAppWatcher::make(
        { [link = mainAppLink_] { return link->mainAppProcesses(); },
            AppChannel::mainAppURL() / "bin" / std::string(AppIdentity::appProgram), clock_, main_ },
        { [weak] {
             if (const auto self = weak.lock())
                 self->mainAppLaunched();
         },
            [weak] {
                if (const auto self = weak.lock())
                    self->mainAppTerminated();
            } });
    opener_ = WorkEnvironmentOpener::make({ apps, windows, ProcessLauncher::shared(), main_, runtime.workerExecutor() });
    nudge_ = makeHelperNudgeWindow({ main_, clock_, center_, apps, mainAppLink_, opener_ });
    makeStatusItem(); // the monitor shows the watcher and totals that this makes
    makeContextMonitor();
    daySummaries_ = DaySummaryReporter::make({ AppChannel::store(), sharedModelUsageStore(), UserDefaults::standard(),
                                                 UsageReporter::shared(), clock_, [] { return AppChannel::calendar(); } },
        { clock_, main_, center_, awayEvents_ });
}

void HelperAppDelegate::makeContextMonitor()
{
    const std::weak_ptr<HelperAppDelegate> weak = weak_from_this();
    std::shared_ptr<FocusReturn> focus;
    try {
        focus = std::make_shared<X11FocusReturn>(std::nullopt);
    } catch (const std::exception& error) {
        log_.notice(std::string("X 디스플레이가 없어 모니터를 닫을 때 초점을 돌려주지 않음: ") + error.what());
    }
    // The monitor's flow bar mirrors the recording switch and the flow state alone: a pause that
    // outlived recording is dropped by the app's flow-mode state and the pause controller, and the
    // tray reads the recording stop itself, so this state neither clears a pause nor asks the stop.
    monitorFlow_ = std::make_shared<FlowModeState>(FlowModeState::Sources {
        .standard = UserDefaults::standard(),
        .center = center_,
        .currentFlow = [] { return AppChannel::currentFlowState(); },
        .setFlowMode = [](bool on) { return AppChannel::setFlowMode(on); },
        .track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        .source = UsageEvent::FlowSource::contextMonitor,
        .afterToggle =
            [center = center_, relay = relay_] {
                center->post(FlowClock::didChangeNotification);
                relay->postSoon(ProcessRelay::Command::helperStateChanged);
            },
    });
    monitorFlow_->start();
    // The monitor's menu switches the app's figures: the bars of both programs and the tray follow
    // the app's settings.
    std::shared_ptr<UserDefaults> appDomain;
    try {
        appDomain = std::make_shared<UserDefaults>(UserDefaults::standard()->folder(), AppChannel::baseIdentifier());
    } catch (const SettingsError& error) {
        log_.error(std::string("The app's settings cannot be opened, so the monitor's flow-bar menu switches nothing: ")
            + error.what());
    }
    flowDisplay_ = std::make_shared<FlowBarDisplay>(UserDefaults::standard(), center_,
        FlowBarDisplay::HelperSide { std::move(appDomain),
            [relay = relay_] { relay->post(ProcessRelay::Command::displaySettingsChanged); } });
    monitor_ = std::make_unique<ContextMonitorWindow>(ContextMonitorWindow::Sources {
        .watcher = watcher_,
        .store = AppChannel::store(),
        .center = center_,
        .standard = UserDefaults::standard(),
        .catalog = ProjectCatalog::shared(),
        .services = ContextEditServices::shared(),
        .focus = std::move(focus),
        .feedback = ContextEditFeedback::shared(),
        .shortcuts = &ShortcutStore::shared(),
        .showContextInMainApp = [link = mainAppLink_](std::int64_t id) { link->showContextInMainApp(id); },
        .language = [] { return AppChannel::resolvedLanguage(); },
        .onClose =
            [weak] {
                if (const auto self = weak.lock())
                    self->terminateIfIdle();
            },
        .calendar = [] { return AppChannel::calendar(); },
        .openEnvironment = [opener = opener_](const WorkEnvironment& environment) { return opener->open(environment); },
        .openEnvironmentIfLaunched = [opener = opener_](const WorkEnvironment& environment) { opener->openIfLaunched(environment); },
        .isInstalled = [](const std::string& bundleID) { return AppChannel::appName(bundleID).has_value(); },
        .flow = monitorFlow_,
        .todayTotals = todayTotals_,
        .flowDisplay = flowDisplay_,
    });

    std::shared_ptr<GlobalHotKey> grab;
    try {
        grab = std::make_shared<X11HotKey>(std::nullopt, main_, [weak] {
            if (const auto self = weak.lock())
                self->hotKey_->pressed();
        });
    } catch (const std::exception& error) {
        log_.notice(std::string("X 디스플레이가 없어 모니터 단축키를 등록하지 않음: ") + error.what());
    }
    hotKey_ = std::make_unique<ContextMonitorHotKey>(ContextMonitorHotKey::Sources {
        .hotKey = std::move(grab),
        .standard = UserDefaults::standard(),
        .isOnboardingComplete = [] { return isOnboardingComplete(); },
        .toggleMonitor =
            [weak] {
                if (const auto self = weak.lock())
                    self->monitor_->toggle(UsageEvent::MonitorSource::shortcut);
            },
        .stateChanged =
            [relay = relay_] { relay->postSoon(ProcessRelay::Command::helperStateChanged); },
    });
}

void HelperAppDelegate::start()
{
    // Nothing is made, written or shown before this process knows it may run.
    if (!acquireInstanceLock()) {
        quit("another helper of this installation holds its lock");
        return;
    }
    if (!shouldKeepRunning()) {
        quit("nothing needs it: " + idleReason());
        return;
    }
    log_.notice("The helper runs");

    isRecording_ = RecordingSettings::recordingEnabled();
    language_ = AppChannel::resolvedLanguage();
    makeServices();
    const double launchTime = clock_->now().secondsSince1970();

    textFocusReleaser_->start();
    boost::asio::co_spawn(main_, themeFollower_->start(), boost::asio::detached);
    recordHelperBuild();
    registerRelayHandlers();
    interruptionObserver_->start();
    flowClock_->start();
    pauseController_->start(interruptionObserver_);
    statusItem_->start();
    nudge_->startObserving();
    registrar_->start();
    OpenContextWatcher::Hooks watcherHooks;
    watcherHooks.updateStatusItem = [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->statusItem_->update();
    };
    watcherHooks.feedNudge = [weak = weak_from_this()](const OpenContextWatcher::NudgeFeed& feed) {
        if (const auto self = weak.lock())
            reportToNudge(*self->nudge_, feed);
    };
    watcherHooks.registrarHasServer = [registrar = registrar_] { return registrar->isConfigured(); };
    watcherHooks.currentContextChanged
        = [registrar = registrar_](std::optional<std::int64_t> id, std::optional<Date> lastActivity, bool hasPending) {
              registrar->currentContextChanged(id, lastActivity, hasPending);
          };
    watcher_->start(std::move(watcherHooks));
    deskReturn_->start();
    hotKey_->registerHotKey();
    daySummaries_->checker().start();
    ruleTriggers_->start();
    updatePermissionState();
    updatePermissionTimer();
    // Handing the analysis the rules in force again queues the fires it set aside while no model
    // served them.
    observers_.push_back(center_->addObserver(ModelConnections::didChangeNotification, main_,
        [analyzer = analyzer_, triggers = ruleTriggers_](const Notification&) {
            boost::asio::co_spawn(Runtime::shared().executor(), analyzer->setRules(triggers->sent()), boost::asio::detached);
        }));
    boost::asio::co_spawn(main_, sharedModelGateway()->refreshAll(), boost::asio::detached);
    showRecordingProblem(std::nullopt); // one stored by a helper that did not end in order is gone
    startRecording(launchTime);
}

void HelperAppDelegate::startRecording(double launchTime)
{
    auto rules = RuleStore::shared()->rules();
    auto run = [judge = judge_, analyzer = analyzer_, recorder = recorder_, rules = std::move(rules),
                   launchTime]() -> boost::asio::awaitable<void> {
        auto judgeRules = rules;
        co_await judge->configure(std::move(judgeRules));
        auto analyzerRules = rules;
        co_await analyzer->setRules(std::move(analyzerRules));
        co_await recorder->start();
        const Date launchedAt(launchTime);
        co_await analyzer->launch(launchedAt);
    };
    boost::asio::co_spawn(main_, std::move(run), boost::asio::detached);
}

void HelperAppDelegate::showRecordingProblem(std::optional<RecordingProblem> problem)
{
    const bool changed = problem != recordingProblem_;
    // Recording resumes where the disk has room again: so does the analysis that waited for it.
    if (recordingProblem_ == RecordingProblem::diskFull && problem != RecordingProblem::diskFull && analyzer_)
        boost::asio::co_spawn(main_, analyzer_->roomReturned(), boost::asio::detached);
    recordingProblem_ = problem;
    if (changed)
        statusItem_->update();
    // The recorder tells a problem again at each tick while it lasts: a write the full disk
    // refused is tried again then.
    const auto shared = AppChannel::sharedDefaults();
    if (!shared || CaptureSettings::recordingProblem(*shared) == problem)
        return;
    try {
        CaptureSettings::setRecordingProblem(*shared, problem);
        relay_->postSoon(ProcessRelay::Command::helperStateChanged);
    } catch (const SettingsError& error) {
        if (changed)
            log_.error(std::string("The app cannot be told what keeps recording from going on: ") + error.what());
    }
}

void HelperAppDelegate::registerRelayHandlers()
{
    relay_->forward({ "ContextStoreDidChange", "ModelUsageStoreDidRecord", "ContextAutoCloseDidChange",
        "SiteIconFetcherDidSaveIcon" });
    const std::weak_ptr<HelperAppDelegate> weak = weak_from_this();
    auto onDelegate = [weak](auto action) {
        return [weak, action](const std::optional<std::string>& payload) {
            if (const auto self = weak.lock())
                action(*self, payload);
        };
    };
    using Command = ProcessRelay::Command;
    using Payload = const std::optional<std::string>&;
    relay_->setHandler(Command::settingsChanged, onDelegate([](HelperAppDelegate& self, Payload) { self.applySettings(); }));
    relay_->setHandler(Command::connectionsChanged, [](Payload) { sharedModelConnections()->reloadConnections(); });
    relay_->setHandler(Command::assignmentsChanged, [](Payload) { sharedModelConnections()->reloadAssignments(); });
    relay_->setHandler(Command::rulesChanged, [](Payload) { RuleStore::shared()->reload(); });
    relay_->setHandler(Command::runRule,
        onDelegate([](HelperAppDelegate& self, Payload payload) { self.ruleTriggers_->runRule(payload); }));
    relay_->setHandler(
        Command::requestPermissions, onDelegate([](HelperAppDelegate& self, Payload) { self.requestPermissions(); }));
    relay_->setHandler(Command::returnToContext,
        onDelegate([](HelperAppDelegate& self, Payload payload) { self.handleReturnToContext(payload, false); }));
    relay_->setHandler(Command::returnToContextAgain,
        onDelegate([](HelperAppDelegate& self, Payload payload) { self.handleReturnToContext(payload, true); }));
    relay_->setHandler(Command::accountChanged,
        onDelegate([](HelperAppDelegate& self, Payload) { self.registrar_->accountChanged(); }));
    relay_->setHandler(Command::sessionLoaded,
        onDelegate([](HelperAppDelegate& self, Payload) { self.registrar_->sessionLoaded(); }));
    relay_->setHandler(Command::showContextMonitor, onDelegate([](HelperAppDelegate& self, Payload) {
        self.monitor_->showMonitor(UsageEvent::MonitorSource::mainWindow);
    }));
    relay_->setHandler(Command::suspendHotKey, onDelegate([](HelperAppDelegate& self, Payload) { self.hotKey_->suspend(); }));
    relay_->setHandler(
        Command::resumeHotKey, onDelegate([](HelperAppDelegate& self, Payload) { self.hotKey_->registerHotKey(); }));

    mainAppWatcher_->start();
    sharedModelConnections()->publishFailures();
}

void HelperAppDelegate::mainAppLaunched()
{
    updatePermissionTimer();
}

void HelperAppDelegate::mainAppTerminated()
{
    updatePermissionTimer();
    // The main app quit while it recorded a shortcut: the hot key must not stay off.
    if (hotKey_->isSuspended() && !mainAppLink_->isMainAppRunning())
        hotKey_->registerHotKey();
    sharedModelConnections()->reload();
    RuleStore::shared()->reload();
    applySettings();
}

void HelperAppDelegate::applySettings()
{
    center_->post(std::string(UserDefaults::didChangeNotification));
    // The theme and the windows' language follow the settings by themselves (ThemeFollower,
    // QtLanguage); the model failures the helper publishes are written in the language.
    if (const auto language = AppChannel::resolvedLanguage(); language != language_) {
        language_ = language;
        sharedModelConnections()->publishFailures();
    }
    if (!hotKey_->isSuspended() && hotKey_->savedShortcutDiffers())
        hotKey_->registerHotKey();
    if (const bool recording = RecordingSettings::recordingEnabled(); recording != isRecording_) {
        isRecording_ = recording;
        auto change = [recorder = recorder_, recording]() -> boost::asio::awaitable<void> {
            if (recording)
                co_await recorder->startLoop();
            else
                co_await recorder->shutdown();
        };
        boost::asio::co_spawn(main_, std::move(change), boost::asio::detached);
    }
    pauseController_->refresh();
    terminateIfIdle();
}

void HelperAppDelegate::updatePermissionState()
{
    // The questions wait for the X server and the accessibility bus: asked on the worker pool,
    // written here. The poll asks twice a second while the app runs; only a change wakes this
    // thread.
    boost::asio::post(Runtime::shared().workerExecutor(),
        [weak = weak_from_this(), desktop = desktop_, accessibility = accessibility_, main = main_] {
            const std::array<std::pair<const char*, bool>, 2> granted { {
                { "helperScreenRecordingGranted", desktop->screenRecordingAccess().granted },
                { "helperAccessibilityGranted", accessibility->isTrusted() },
            } };
            const auto isStored = [standard = UserDefaults::standard()](const std::pair<const char*, bool>& setting) {
                return standard->object(setting.first) == SettingsValue(setting.second);
            };
            if (std::ranges::all_of(granted, isStored))
                return;
            boost::asio::post(main, [weak, granted, isStored] {
                const auto self = weak.lock();
                if (!self || self->isQuitting_)
                    return;
                const auto standard = UserDefaults::standard();
                bool changed = false;
                for (const auto& setting : granted) {
                    if (isStored(setting))
                        continue;
                    const auto& [key, value] = setting;
                    try {
                        standard->set(key, value);
                        changed = true;
                    } catch (const std::exception& error) {
                        self->log_.error(std::string("권한 상태를 저장하지 못함: ") + error.what());
                    }
                }
                if (changed)
                    self->relay_->postSoon(ProcessRelay::Command::helperStateChanged);
            });
        });
}

void HelperAppDelegate::updatePermissionTimer()
{
    if (!mainAppLink_->isMainAppRunning()) {
        permissionTimer_.cancel();
        permissionPolling_ = false;
        return;
    }
    if (permissionPolling_)
        return;
    permissionPolling_ = true;
    updatePermissionState();
    schedulePermissionTick();
}

void HelperAppDelegate::schedulePermissionTick()
{
    permissionTimer_ = clock_->scheduleAfter(permissionInterval, main_, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self || !self->permissionPolling_)
            return;
        self->updatePermissionState();
        self->schedulePermissionTick();
    });
}

void HelperAppDelegate::requestPermissions()
{
    boost::asio::post(Runtime::shared().workerExecutor(), [weak = weak_from_this(), accessibility = accessibility_, main = main_] {
        if (!accessibility->isTrusted())
            accessibility->requestTrust();
        boost::asio::post(main, [weak] {
            if (const auto self = weak.lock())
                self->updatePermissionState();
        });
    });
}

void HelperAppDelegate::handleReturnToContext(const std::optional<std::string>& payload, bool again)
{
    if (!payload)
        return;
    const auto contextID = ProcessRelay::contextID(*payload);
    if (!contextID)
        return;
    const auto store = AppChannel::store();
    if (!store)
        return;
    auto run = [store, id = *contextID, again, opener = opener_]() -> boost::asio::awaitable<void> {
        std::optional<WorkEnvironment> environment;
        auto read = [id](ContextStore& store) { return store.workEnvironment(id); };
        try {
            environment = co_await store->call(std::move(read));
        } catch (const std::exception&) {
            co_return;
        }
        if (!environment)
            co_return;
        if (again)
            opener->openIfLaunched(*environment);
        else if (opener->open(*environment))
            UsageReporter::shared()->track(UsageEvent::ContextReturned { UsageEvent::ReturnSource::mainWindow });
    };
    boost::asio::co_spawn(main_, std::move(run), boost::asio::detached);
}

void HelperAppDelegate::quit(const std::string& reason)
{
    if (std::exchange(isQuitting_, true))
        return;
    log_.notice("The helper ends: " + reason);
    permissionTimer_.cancel();
    if (!recorder_) {
        quitProcess_(0);
        return;
    }
    // The away start is recorded now, before the model calls are cancelled.
    auto sequence = [self = shared_from_this(),
                        recording = stopRecordingForQuit(*deskReturn_, *recorder_)]() mutable -> boost::asio::awaitable<void> {
        co_await sharedModelGateway()->stop();
        co_await std::move(recording);
        self->showRecordingProblem(std::nullopt);
        co_await UsageReporter::shared()->flushBeforeExit();
        co_await self->relay_->flush();
        co_await self->clock_->sleep(relayGrace);
        self->quitProcess_(0);
    };
    boost::asio::co_spawn(main_, std::move(sequence), boost::asio::detached);
}

} // namespace quorvel
