#include "QuorvelHelper/Shell/WorkEnvironmentOpener.hpp"

#include <boost/asio/post.hpp>

#include "CapturePolicy/Browsers.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/DesktopEntryLaunch.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/X11/WindowActivator.hpp"

namespace quorvel {

WorkEnvironmentOpener::WorkEnvironmentOpener(Environment environment)
    : environment_(std::move(environment))
{
}

std::shared_ptr<WorkEnvironmentOpener> WorkEnvironmentOpener::make(Environment environment)
{
    return std::shared_ptr<WorkEnvironmentOpener>(new WorkEnvironmentOpener(std::move(environment)));
}

bool WorkEnvironmentOpener::open(const WorkEnvironment& environment)
{
    if (!environment_.apps->entry(environment.bundleID))
        return false;
    std::optional<std::string> title;
    if (!Browsers::isBrowser(environment.bundleID))
        title = environment.title;
    boost::asio::post(environment_.blocking,
        [self = shared_from_this(), appID = environment.bundleID, title = std::move(title)] {
            const auto pid = self->environment_.windows->processOf(appID);
            if (pid && self->environment_.windows->activate(*pid, title))
                return;
            boost::asio::post(self->environment_.executor, [self, appID] { self->launch(appID); });
        });
    return true;
}

void WorkEnvironmentOpener::openIfLaunched(const WorkEnvironment& environment)
{
    boost::asio::post(environment_.blocking, [self = shared_from_this(), environment] {
        if (!self->environment_.windows->processOf(environment.bundleID))
            return;
        boost::asio::post(self->environment_.executor, [self, environment] { self->open(environment); });
    });
}

void WorkEnvironmentOpener::launch(const std::string& appID)
{
    const DesktopApps::Entry* entry = environment_.apps->entry(appID);
    if (!entry)
        return;
    const auto command = DesktopEntryLaunch::command(*entry);
    if (!command) {
        log_.error("앱을 실행할 명령을 데스크톱 항목에서 찾지 못함: " + entry->id);
        return;
    }
    try {
        environment_.launcher->launch(*command);
    } catch (const std::exception& error) {
        log_.error("앱을 실행하지 못함: " + entry->id + ": " + error.what());
    }
}

} // namespace quorvel
