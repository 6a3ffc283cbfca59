#include "Quorvel/App/AppProgram.hpp"

#include <future>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QPointer>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ErrorReports/ErrorReporter.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/SignIn/BrowserCallbacks.hpp"
#include "Platform/DBus/DBusInstanceChannel.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Session/QuitSignals.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/App/AppDelegate.hpp"
#include "Quorvel/MainWindow/MainWindow.hpp"
#include "Quorvel/App/UnreadableDataAlert.hpp"
#include "Quorvel/App/AppInstance.hpp"
#include "Quorvel/MainWindow/MainWindowSelection.hpp"
#include "SharedUI/Menus/QuitCommand.hpp"
#include "SharedUI/ProgramApplication.hpp"
#include "SharedUI/Widgets/WindowTeardown.hpp"

namespace quorvel {
namespace {

const Log& appProgramLog()
{
    static const Log instance("app");
    return instance;
}

std::shared_ptr<DBusConnection> sessionBus()
{
    try {
        return DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor());
    } catch (const DBusError& error) {
        appProgramLog().error(
            std::string("Without a session bus this start cannot tell whether the app already runs: ") + error.what());
        return nullptr;
    }
}

template <class T> T wait(boost::asio::awaitable<T> work)
{
    return boost::asio::co_spawn(Runtime::shared().executor(), std::move(work), boost::asio::use_future).get();
}

} // namespace

int AppProgram::run(int argc, char** argv)
{
    QuitSignals::blockBeforeThreadsStart();

    applyPrivateUmask();
    Log::setDefaultSubsystem(AppChannel::baseIdentifier());
    AppChannel::addPeerSuite();
    const std::vector<std::string> arguments(argv, argv + argc);

    ProgramApplication program(argc, argv, "quorvel");
    auto& application = program.application();

    AppDelegate delegate(MainWindowSelection::shared());
    QObject::connect(&QuitCommand::shared(), &QAction::triggered, &application, [&delegate] { delegate.beginTermination(); });

    // One app per installation: a later start hands its request over and leaves.
    std::unique_ptr<DBusInstanceChannel> instance;
    if (const auto bus = sessionBus()) {
        const std::string name = AppInstance::busName(ProcessRelay::channelName());
        bool claimed = true;
        try {
            instance = wait(DBusInstanceChannel::claim(
                bus, name, [](const RelayPeer& peer) { return AppChannel::isInstallationProgram(peer.executable); },
                MainExecutor::get(), [&delegate](std::string request) {
                    AppInstance::take(std::move(request), *BrowserCallbacks::shared(),
                        [&delegate](const std::string& context) { delegate.showContext(context); });
                }));
            claimed = instance != nullptr;
        } catch (const DBusError& error) {
            appProgramLog().error(std::string("The app's name on the session bus cannot be claimed: ") + error.what());
        }
        if (!claimed) {
            try {
                wait(DBusInstanceChannel::handOver(*bus, name, AppInstance::request(arguments)));
                return 0;
            } catch (const DBusError& error) {
                appProgramLog().error(std::string("The running app did not take the request: ") + error.what());
                return 1;
            }
        }
    }

    // Settings files that cannot be read are kept aside before anything writes settings; the
    // user hears of them, and of a store that cannot be opened, once the first window is up.
    const auto unreadable
        = UnreadableDataNotice::find(*UserDefaults::standard(), AppChannel::storeFile(), AppChannel::storeFailure());

    ErrorReporter::shared().start();
    delegate.applyAppearance();
    QuitSignals signals(Runtime::shared().executor(), [&application, &delegate](const QuitSignals::Received&) {
        QMetaObject::invokeMethod(
            &application, [&delegate] { delegate.beginTermination(); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        &application, [&delegate, &arguments] { delegate.startServices(arguments); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &application, [&unreadable] { showUnreadableDataAlert(unreadable, AppChannel::resolvedLanguage()); },
        Qt::QueuedConnection);
    const int status = program.exec();
    // Every window hides while all of it is whole, before the main windows go here and the
    // delegate's (settings, onboarding, updates) go with it. The main windows are picked out
    // before any goes: each takes its menus, which are top-level widgets too, with it.
    std::vector<QPointer<MainWindow>> mainWindows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        hideBeforeDestroying(*window);
        if (auto* mainWindow = dynamic_cast<MainWindow*>(window))
            mainWindows.emplace_back(mainWindow);
    }
    for (const auto& mainWindow : mainWindows)
        delete mainWindow.data();
    return status;
}

} // namespace quorvel
