#include "Quorvel/App/AppDelegate.hpp"

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "AccountCore/AppleAuthorization.hpp"
#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Recording/BlockedAppSeeding.hpp"
#include "AppSupport/Recording/RecordingStopReaders.hpp"
#include "AppSupport/Models/ModelServices.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "Platform/Desktop/AppDesktopEntry.hpp"
#include "Platform/Desktop/ColorSchemePortal.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"
#include "Platform/Session/SystemTimeChanges.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Platform/X11/X11WindowActivator.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "Quorvel/App/AppSettingsPages.hpp"
#include "Quorvel/MainWindow/MainWindow.hpp"
#include "Quorvel/Updates/AppUpdater.hpp"
#include "Quorvel/MainWindow/AwayTracker.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/App/LaunchArguments.hpp"
#include "Quorvel/MainWindow/MainWindowSelection.hpp"
#include "Quorvel/ContextEditing/MergeCandidates.hpp"
#include "Quorvel/Day/ContextStoreDayReader.hpp"
#include "Quorvel/MainWindow/ReturnToContext.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/SettingsWindow.hpp"
#include "Quorvel/Notes/ContextNoteStore.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "Quorvel/MainWindow/OpenContextTracker.hpp"
#include "Quorvel/Onboarding/OnboardingState.hpp"
#include "Quorvel/Onboarding/OnboardingWindow.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "Quorvel/Timetable/CalendarAccessPrompt.hpp"
#include "Quorvel/Updates/UpdateWindow.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Calendar/IcsCalendarSource.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "SharedUI/Icons/SiteIconFetcher.hpp"
#include "SharedUI/FlowBar/FlowClock.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/FlowBar/FlowModeState.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/FlowBar/TodayTotals.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/ApplicationStyle.hpp"
#include "SharedUI/Widgets/TextFocusReleaser.hpp"
#include "SharedUI/Theme/ThemeFollower.hpp"

namespace quorvel {

AppDelegate::AppDelegate(MainWindowSelection& selection)
    : selection_(selection)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applyAppearance()
{
    QApplication::setStyle(new ApplicationStyle); // the application owns its style
    const auto standard = UserDefaults::standard();
    // The user's choice at once; the desktop's preference for "system" follows once the portal
    // has answered.
    QtTheme::apply(Themes::appearance(Themes::current(*standard), std::nullopt));
    std::shared_ptr<ColorSchemePortal> portal;
    try {
        portal = std::make_shared<ColorSchemePortal>(
            DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()));
    } catch (const DBusError&) {
        // No session bus: the desktop has no preference to follow.
    }
    themeFollower_ = ThemeFollower::make(MainExecutor::get(),
        { standard, NotificationCenter::shared(), std::move(portal),
            [](Appearance appearance) { QtTheme::apply(appearance); } });
    boost::asio::co_spawn(MainExecutor::get(), themeFollower_->start(), boost::asio::detached);
}

void AppDelegate::startServices(const std::vector<std::string>& arguments)
{
    const auto center = NotificationCenter::shared();
    const auto executor = MainExecutor::get();

    onboardingState_ = std::make_shared<OnboardingState>(OnboardingState::Environment {
        UserDefaults::standard(),
        [] { return appScreenRecordingAccess().granted; },
        [] { seedBlockedApps(); },
        [] { HelperLauncher::shared()->autoRegisterLoginItem(); },
        [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
    });
    const bool showsOnboarding = onboardingState_->needsOnboarding();

    textFocusReleaser_ = std::make_unique<TextFocusReleaser>(center);
    textFocusReleaser_->start();

    // A restore of the rules asked for earlier goes in before anything reads them.
    RuleStore::shared()->applyRestoreRequest();

    installRelayHandlers();
    installDesktopEntry();

    OpenContextTracker::shared()->start();

    // A clock set or a new time zone reaches the flow clock and every day boundary of the windows
    // (the timetable's and the month calendar's midnight) through the app's notification centre.
    try {
        timeChanges_ = std::make_unique<SystemTimeChanges>(center);
    } catch (const std::exception& error) {
        Log("app").error(std::string("Clock and time-zone changes are not watched: ") + error.what());
    }
    flowClock_ = std::make_unique<FlowClock>(executor,
        FlowClock::Sources { center, Runtime::shared().clock(), SystemAwayEvents::shared().get(),
            [] {
                return FlowClock::Inputs { AppChannel::isWorkScheduleEnabled()
                        ? std::optional<WorkSchedule>(AppChannel::workSchedule())
                        : std::nullopt,
                    AppChannel::flowOverride() };
            },
            [] { return AppChannel::calendar(); } });
    flowClock_->start();

    flowModeState_ = std::make_unique<FlowModeState>(FlowModeState::Sources {
        .standard = UserDefaults::standard(),
        .shared = AppChannel::sharedDefaults(),
        .center = center,
        .currentFlow = [] { return AppChannel::currentFlowState(); },
        .setFlowMode = [](bool on) { return AppChannel::setFlowMode(on); },
        .track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        .recordingStop = &readRecordingStop,
    });
    flowModeState_->start();
    todayTotals_ = std::make_shared<TodayTotals>(executor,
        TodayTotals::Sources { AppChannel::store(), UserDefaults::standard(), Runtime::shared().clock(),
            [] { return AppChannel::calendar(); }, center });
    flowBarDisplay_ = std::make_unique<FlowBarDisplay>(UserDefaults::standard(), center);

    PermissionGate::shared().start();
    MergeCandidates::shared()->start();

    awayTracker_ = std::make_unique<AwayTracker>(AwayTracker::Sources {
        UserDefaults::standard(), center, Runtime::shared().clock(), SystemAwayEvents::shared(), executor });
    awayTracker_->start(QGuiApplication::applicationState() == Qt::ApplicationActive);

    startUpdates();
    AccountStore::shared()->start();

    // Every activation and deactivation of the app.
    activationObserver_ = std::make_unique<QObject>();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, activationObserver_.get(),
        [this](Qt::ApplicationState state) { appActivationChanged(state == Qt::ApplicationActive); });

    const auto launcher = HelperLauncher::shared();
    launcher->start();
    launcher->autoRegisterLoginItem();

    // The settings window is made, hidden, a second after launch, so that its first opening is
    // immediate.
    registerAppSettingsPages(SettingsPages::shared(), [this] { return calendarEvents(); });
    PermissionGuide::setSettingsOpener([this] { showSettings(); });
    QTimer::singleShot(std::chrono::seconds(1), activationObserver_.get(), [this] {
        if (isTerminating_)
            return;
        // Awaited by the termination: its drawing on a worker thread must end before the
        // application object goes.
        settingsWarmUp_ = Task<void>::spawn(MainExecutor::get(), [this](CancellationToken) -> boost::asio::awaitable<void> {
            co_await SettingsWindow::prewarmTiles(AppChannel::serverURL().has_value());
            settingsWindow();
        });
    });

    if (const auto contextID = LaunchArguments::showContext(arguments))
        selection_.select(*contextID);
    selection_.openWindow = [this] { openMainWindow(); };
    selection_.isOnboardingComplete = [] { return isOnboardingComplete(); };
    if (showsOnboarding)
        openOnboardingWindow();
    else
        openMainWindow();
}

void AppDelegate::openOnboardingWindow()
{
    const auto standard = UserDefaults::standard();
    const auto calendar = calendarEvents();
    const auto language = [] { return AppChannel::resolvedLanguage(); };
    onboardingWindow_ = std::make_unique<OnboardingWindow>(OnboardingWindow::Environment {
        onboardingState_,
        [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        [this] { openMainWindow(); },
        [this] { beginTermination(); },
        ModelServices::app(),
        WebBrowser::shared(),
        {
            [calendar, standard] {
                calendar->refreshStatus();
                return OnboardingPermissionStatus::read(standard, appScreenRecordingAccess, calendar->status());
            },
            [](SystemPermission permission) {
                UsageReporter::shared()->trackClick(UsageEvent::Control::onboardingOpenSystemSettings);
                PermissionGuide::shared().open(permission, false);
            },
            [calendar](CalendarEvents::Window from) { calendar->requestAccess(from); },
            [this] { bringOnboardingForward(); },
            language,
            Runtime::shared().clock(),
            MainExecutor::get(),
        },
    });
    onboardingWindow_->show();
    onboardingWindow_->raise();
    onboardingWindow_->activateWindow();
}

void AppDelegate::bringOnboardingForward()
{
    // An activation request as a pager makes it, which window managers grant.
    if (onboardingWindow_ && onboardingWindow_->isVisible()) {
        static X11WindowActivator activator;
        onboardingWindow_->raise();
        activator.activate(static_cast<std::int32_t>(QCoreApplication::applicationPid()),
            onboardingWindow_->windowTitle().toStdString());
    }
}

void AppDelegate::startUpdates()
{
    std::optional<UpdateService> service;
    if (auto configuration = UpdateConfiguration::load(AppChannel::identity()))
        service.emplace(std::move(*configuration), HttpClient::shared());
    const auto launcher = HelperLauncher::shared();
    AppUpdater::Helper helper {
        [launcher](bool expected) { launcher->expectsTermination = expected; },
        [launcher] { return launcher->quitHelper(); },
        [launcher] {
            launcher->expectsTermination = false;
            launcher->nextLaunchIsPlanned = true;
            launcher->ensureRunning();
        },
    };
    updater_ = AppUpdater::make({ std::move(service), UserDefaults::standard(), Runtime::shared().clock(),
        MainExecutor::get(), std::move(helper),
        [this](const std::filesystem::path& installation) {
            // The new build starts on its own, and this app ends.
            ProcessLaunch launch { .executable = installation / "bin" / std::string(AppIdentity::appProgram) };
            launch.newSession = true;
            launch.standardError = STDERR_FILENO; // where no journal takes its log, its lines go where ours go
            try {
                ProcessLauncher::shared()->launch(launch);
            } catch (const std::exception&) {
                // The new build is in place either way; it starts on the next launch.
            }
            beginTermination();
        },
        [this] {
            if (!updateWindow_) {
                updateWindow_ = std::make_unique<UpdateWindow>(updater_,
                    AppChannel::identity().infoString("CFBundleShortVersionString").value_or(""),
                    [] { return AppChannel::resolvedLanguage(); });
            }
        } });
    updater_->start();
}

void AppDelegate::appActivationChanged(bool active)
{
    if (!active) {
        awayTracker_->appDeactivated();
        return;
    }
    OpenContextTracker::shared()->refresh();
    flowModeState_->refresh();
    PermissionGate::shared().refresh();
    awayTracker_->appActivated();
}

void AppDelegate::installRelayHandlers()
{
    using Command = ProcessRelay::Command;
    const auto relay = ProcessRelay::shared();
    relay->forward({ ContextStore::didChangeNotification, "ModelUsageStoreDidRecord",
        ContextSettings::autoCloseDidChangeNotification, "SiteIconFetcherDidSaveIcon" });
    relay->startSettingsSync();
    relay->setHandler(Command::frameSaved, [](const auto&) { OpenContextTracker::shared()->refresh(); });
    relay->setHandler(
        Command::modelFailuresChanged, [](const auto&) { sharedModelConnections()->loadHelperFailures(); });
    relay->setHandler(Command::helperStateChanged,
        [](const auto&) { NotificationCenter::shared()->post(FlowModeState::helperStateDidChangeNotification); });
    relay->setHandler(Command::displaySettingsChanged, [this](const auto&) { syncPeerSettings(); });
    relay->setHandler(Command::showContext, [this](const std::optional<std::string>& payload) {
        if (payload && !payload->empty())
            showContext(payload);
    });
    relay->setHandler(Command::quitMain, [this](const auto&) { quitMain(); });
}

void AppDelegate::quitMain()
{
    HelperLauncher::shared()->expectsTermination = true;
    QTimer::singleShot(0, qApp, [this] { beginTermination(); });
}

void AppDelegate::installDesktopEntry()
{
    const auto& identity = AppChannel::identity();
    const AppDesktopEntry::Icon icon { identity.iconTheme(), std::string(AppIdentity::iconName) };
    try {
        AppDesktopEntry(identity.bundleIdentifier, identity.appName, identity.programs()[0], icon,
            { std::string(AppleAuthorization::callbackScheme) })
            .install();
        // The helper's windows (the context monitor, the nudge) are shown as the app's.
        AppDesktopEntry::companion(identity.helperIdentifier, identity.appName, identity.programs()[2], icon).install();
    } catch (const std::exception& error) {
        Log("app").error(std::string("The app's desktop entries cannot be installed: ") + error.what());
    }
}

void AppDelegate::syncPeerSettings()
{
    UserDefaults::standard()->synchronize();
    NotificationCenter::shared()->post(UserDefaults::didChangeNotification);
}

void AppDelegate::showContext(const std::optional<std::string>& payload)
{
    if (!payload)
        return;
    std::optional<std::int64_t> contextID;
    if (!payload->empty()) {
        contextID = LaunchArguments::contextID(*payload);
        if (!contextID)
            return;
    }
    const bool found = contextID ? selection_.select(*contextID) : selection_.activateFrontWindow() != nullptr;
    if (found)
        return;
    if (selection_.isOnboardingComplete && !selection_.isOnboardingComplete()) {
        // No main window while the first-run guide is due: the guide comes forward instead, and
        // the context waits for the window that opens after it.
        bringOnboardingForward();
        return;
    }
    if (selection_.openWindow)
        selection_.openWindow();
}

MainWindow::Content AppDelegate::mainWindowContent()
{
    const auto center = NotificationCenter::shared();
    const auto executor = MainExecutor::get();
    const auto standard = UserDefaults::standard();
    const std::function<AppCalendar()> calendar = [] { return AppChannel::calendar(); };
    DayModelEnvironment day { ContextStoreDayReader::source(&AppChannel::store), calendar, Runtime::shared().clock(),
        center, executor, [](const std::map<std::int64_t, HostRecord>& hosts) {
            SiteIconFetcher::shared()->fetchIcons(hosts);
        } };
    const auto trackClick = [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); };
    FlowModeState* flow = flowModeState_.get();
    const auto inspector = [calendar, center, executor, trackClick] {
        ContextDetailView::Environment inspector {
            .executor = executor,
            .clock = Runtime::shared().clock(),
            .calendar = calendar,
            .language = [] { return AppChannel::resolvedLanguage(); },
            .trackClick = trackClick,
            .actions = MainContextEditActions::shared(),
            // Read afresh, so that an app installed since shows its return button.
            .isInstalled = [](const std::string& appID) { return ReturnToContext::isInstalled(appID); },
            .project = [](std::optional<std::int64_t> id) { return ProjectCatalog::shared()->project(id); },
            .projects = [] { return ProjectCatalog::shared()->projects(); },
            .returnToContext =
                [](std::int64_t contextID, bool again) {
                    boost::asio::co_spawn(MainExecutor::get(),
                        ReturnToContext::run(ReturnToContext::app(), contextID, again), boost::asio::detached);
                },
            .noteStore = ContextStoreNotes::source(&AppChannel::store),
            .notifications = center,
        };
        return inspector;
    };
    MainWindow::Menus menus {
        { [](const std::string& appID) { return ReturnToContext::isInstalled(appID); },
            [flow] { return flow && flow->isRecordingEnabled(); },
            [flow] {
                if (flow)
                    flow->toggle();
            } },
        [flow, trackClick](std::optional<MainWindowCommands> commands) {
            MainMenus::Inputs inputs { std::move(commands), AppChannel::resolvedLanguage(), trackClick,
                MainContextEditActions::shared(), [] { return Date::now(); } };
            inputs.isFlowOn = flow && flow->flow().isOn();
            inputs.projects = ProjectCatalog::shared()->projects();
            inputs.mergeCandidates = MergeCandidates::shared()->contexts();
            inputs.returnToContext = [](std::int64_t contextID) {
                boost::asio::co_spawn(MainExecutor::get(), ReturnToContext::run(ReturnToContext::app(), contextID, false),
                    boost::asio::detached);
            };
            return inputs;
        },
        [this] { showSettings(); },
        updater_,
        trackClick,
    };
    return { { std::move(day), standard, OpenContextTracker::shared(),
                 [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); }, trackClick,
                 [] { ProcessRelay::shared()->post(ProcessRelay::Command::showContextMonitor); } },
        { { calendar, [] { return AppChannel::resolvedLanguage(); }, Runtime::shared().clock(), standard,
              calendarEvents(), center, executor, trackClick },
            [] { return AppChannel::resolvedLanguage(); }, trackClick,
            { flow, todayTotals_.get(), flowBarDisplay_.get(), standard, Runtime::shared().clock(), calendar,
                [] { return AppChannel::resolvedLanguage(); },
                [](std::string label) {
                    return ShortcutStore::shared().textWithShortcut(label, ShortcutAction::flowMode);
                } },
            [updater = updater_] { return updater->availableVersion(); },
            [updater = updater_] { updater->checkForUpdates(); }, [this] { showSettings(); },
            [](std::int64_t projectID) { return ProjectCatalog::shared()->project(projectID); }, inspector, {},
            &ShortcutStore::shared(), &ProjectCatalog::shared()->onChange() },
        [] { return AppChannel::store(); }, std::move(menus), MainContextEditActions::shared(), &PermissionGate::shared() };
}

const std::shared_ptr<CalendarEvents>& AppDelegate::calendarEvents()
{
    if (!calendarEvents_) {
        const std::function<AppCalendar()> calendar = [] { return AppChannel::calendar(); };
        const auto prompt = std::make_shared<CalendarAccessPrompt>([] { return AppChannel::resolvedLanguage(); });
        calendarEvents_ = CalendarEvents::make({ UserDefaults::standard(),
            [calendar](const CalendarConsent& consent) -> std::unique_ptr<CalendarSource> {
                return std::make_unique<IcsCalendarSource>(
                    std::vector<std::filesystem::path>(consent.paths.begin(), consent.paths.end()), consent.addresses,
                    calendar);
            },
            [prompt](CalendarEvents::Window from) { return prompt->ask(from); }, [prompt] { prompt->bringForward(); },
            calendar, MainExecutor::get() });
    }
    return calendarEvents_;
}

void AppDelegate::openMainWindow()
{
    const auto launcher = HelperLauncher::shared();
    auto* window = new MainWindow(selection_,
        { [launcher] { return launcher->isStopped(); }, [launcher] { launcher->restart(); },
            NotificationCenter::shared() },
        mainWindowContent());
    QObject::connect(window, &QObject::destroyed, qApp, [this] {
        // The last main window closed ends the app.
        const auto windows = QApplication::topLevelWidgets();
        const bool anyLeft = std::any_of(windows.begin(), windows.end(),
            [](QWidget* widget) { return dynamic_cast<MainWindow*>(widget) && widget->isVisible(); });
        // A main window closed while the first-run guide is up leaves the guide running.
        const bool guideShown = onboardingWindow_ && onboardingWindow_->isVisible();
        if (!anyLeft && !guideShown)
            beginTermination();
    });
    // In the middle of the screen, whatever other windows are open (the first-run guide among them).
    SheetWindow::centreOnScreen(*window);
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::showSettings()
{
    settingsWindow().open();
}

SettingsWindow& AppDelegate::settingsWindow()
{
    if (!settingsWindow_) {
        settingsWindow_ = std::make_unique<SettingsWindow>(SettingsWindow::Environment { &SettingsPages::shared(),
            AppChannel::serverURL().has_value(), [] { return AppChannel::resolvedLanguage(); } });
    }
    return *settingsWindow_;
}

void AppDelegate::beginTermination()
{
    if (isTerminating_)
        return;
    isTerminating_ = true;
    HelperLauncher::shared()->expectsTermination = true;
    RuleStore::shared()->flush(); // an edit still waiting is stored, and announced while the app ends
    boost::asio::co_spawn(
        MainExecutor::get(),
        [warmUp = settingsWarmUp_]() -> boost::asio::awaitable<void> {
            if (warmUp) {
                try {
                    co_await warmUp->result();
                } catch (const std::exception&) {
                    // A warm-up that failed has ended all the same.
                }
            }
            // Locals, not temporaries inside the co_await: GCC 12 destroys those twice.
            const auto gateway = sharedModelGateway();
            co_await gateway->stop();
            const auto reporter = UsageReporter::shared();
            co_await reporter->flushBeforeExit();
            QCoreApplication::exit(0);
        },
        boost::asio::detached);
}

} // namespace quorvel
