// quorvel-helper: the background program of the installation.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <QApplication>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ErrorReports/ErrorReporter.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/UnexpectedEndLog.hpp"
#include "Platform/DataAtRest.hpp"
#include "Platform/Processes/ProcessMemory.hpp"
#include "Platform/Session/QuitSignals.hpp"
#include "QuorvelHelper/Program/HelperAppDelegate.hpp"
#include "SharedUI/ProgramApplication.hpp"
#include "SharedUI/ApplicationStyle.hpp"

using namespace quorvel;

int main(int argc, char** argv)
{
    ProcessMemory::configureAllocator();
    QuitSignals::blockBeforeThreadsStart();
    // It logs to the standard error it was given, which may be a pipe that goes away long before
    // the helper does: a write there then fails instead of ending the helper.
    std::signal(SIGPIPE, SIG_IGN);

    applyPrivateUmask();
    Log::setDefaultSubsystem(AppChannel::baseIdentifier());
    const Log log("helper");
    logUnexpectedEnds(log, "The helper");
    AppChannel::addPeerSuite();

    ProgramApplication program(argc, argv, "quorvel-helper");
    auto& application = program.application();
    QApplication::setStyle(new ApplicationStyle); // the application owns its style
    ErrorReporter::shared().start();

    const auto delegate = HelperAppDelegate::make(MainExecutor::get(), [](int status) { QApplication::exit(status); });
    QuitSignals signals(Runtime::shared().executor(), [weak = std::weak_ptr(delegate)](const QuitSignals::Received& received) {
        QMetaObject::invokeMethod(qApp, [weak, reason = "it received " + received.description()] {
            if (const auto delegate = weak.lock())
                delegate->quit(reason);
        }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(&application, [&delegate] { delegate->start(); }, Qt::QueuedConnection);
    const int status = program.exec();
    if (!delegate->isQuitting())
        log.fault("The helper's event loop ended with status " + std::to_string(status) + " before its quit sequence");
    // The quit sequence has finished every service; their process-wide instances are not torn
    // down one by one, as no order among them is defined.
    std::fflush(nullptr);
    ::_exit(status);
}
