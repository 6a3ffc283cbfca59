// quorvel-helper: the background program of the installation.

#include <unistd.h>

#include <cstdio>

#include <atomic>

#include <QApplication>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/DataAtRest.hpp"
#include "QuorvelHelper/Program/HelperAppDelegate.hpp"
#include "Platform/QuitSignals.hpp"
#include "SharedUI/SoftScrollerStyle.hpp"
#include "SharedUI/SymbolIcons.hpp"

using namespace quorvel;

int main(int argc, char** argv)
{
    QuitSignals::blockBeforeThreadsStart();

    applyPrivateUmask();
    Log::setDefaultSubsystem(AppChannel::baseIdentifier());
    AppChannel::addPeerSuite();

    // The desktop knows the helper's windows by the helper's identifier: the desktop file name
    // and both parts of WM_CLASS.
    const std::string identifier = AppChannel::bundleIdentifier();
    std::vector<std::string> qtArguments { argc > 0 ? argv[0] : "quorvel-helper", "-name", identifier };
    std::vector<char*> qtArgv;
    for (auto& argument : qtArguments)
        qtArgv.push_back(argument.data());
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    QApplication::setApplicationName(QString::fromStdString(identifier));
    QApplication::setDesktopFileName(QString::fromStdString(identifier));
    std::atomic<bool> isClosing = false; // outlives the application (see below)
    QApplication application(qtArgc, qtArgv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new SoftScrollerStyle); // the application owns its style
    if (const auto bundle = Bundle::main()) {
        setLocalizedStringTablesFolder(bundle->resourceFolder());
        SymbolIcons::setFolder(bundle->resourceFolder() / "icons");
    }
    // Once the event loop has ended, work handed to the main executor is dropped: destroying the
    // events still queued may hand it more, and posting while the application is torn down would
    // deadlock on Qt's event list.
    MainExecutor::bind([&application, &isClosing](MoveOnlyFunction<void()> work) {
        if (!isClosing.load())
            QMetaObject::invokeMethod(&application, std::move(work), Qt::QueuedConnection);
    });

    const auto delegate = HelperAppDelegate::make(MainExecutor::get(), [](int status) { QApplication::exit(status); });
    QuitSignals signals(Runtime::shared().executor(), [weak = std::weak_ptr(delegate)](int) {
        QMetaObject::invokeMethod(qApp, [weak] {
            if (const auto delegate = weak.lock())
                delegate->quit();
        }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(&application, [&delegate] { delegate->start(); }, Qt::QueuedConnection);
    const int status = application.exec();
    isClosing = true;
    // The quit sequence has finished every service; their process-wide instances are not torn
    // down one by one, as no order among them is defined.
    std::fflush(nullptr);
    ::_exit(status);
}
