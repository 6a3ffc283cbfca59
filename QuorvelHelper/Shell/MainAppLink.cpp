#include "QuorvelHelper/Shell/MainAppLink.hpp"

#include <unistd.h>

#include <utility> // before co_spawn.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include "AppSupport/AppChannel.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/X11/WindowActivator.hpp"

namespace quorvel {

MainAppLink::MainAppLink(Environment environment)
    : environment_(std::move(environment))
{
}

std::shared_ptr<MainAppLink> MainAppLink::make(Environment environment)
{
    return std::shared_ptr<MainAppLink>(new MainAppLink(std::move(environment)));
}

std::vector<pid_t> MainAppLink::mainAppProcesses() const
{
    std::vector<pid_t> pids;
    for (const auto& app : AppChannel::runningApplications(environment_.baseIdentifier, environment_.mainAppURL).here)
        pids.push_back(app.pid);
    return pids;
}

void MainAppLink::quitAll()
{
    if (!isMainAppRunning()) {
        environment_.terminate();
        return;
    }
    environment_.post(ProcessRelay::Command::quitMain, std::nullopt);
    auto wait = [self = shared_from_this()]() -> boost::asio::awaitable<void> {
        for (int check = 0; check < quitChecks; ++check) {
            if (self->isMainAppRunning()) {
                try {
                    co_await self->environment_.clock->sleep(quitCheckInterval);
                } catch (const std::exception&) {
                    // the checks go on
                }
            }
        }
        self->environment_.terminate();
    };
    boost::asio::co_spawn(environment_.executor, std::move(wait), boost::asio::detached);
}

void MainAppLink::openMainApp(const std::vector<std::string>& arguments)
{
    if (const auto running = mainAppProcesses(); !running.empty()) {
        bringToFront(running.front());
        return;
    }
    ProcessLaunch launch;
    launch.executable = environment_.mainAppURL / "bin" / std::string(AppIdentity::appProgram);
    launch.arguments = arguments;
    launch.newSession = true;
    // Where no journal takes its log, the app's lines go where the helper's go.
    launch.standardError = STDERR_FILENO;
    try {
        environment_.launcher->launch(launch);
    } catch (const std::exception& error) {
        log_.error(std::string("메인 앱을 열지 못함: ") + error.what());
    }
}

void MainAppLink::sendToMainApp(
    ProcessRelay::Command command, std::optional<std::string> payload, std::string launchArgument)
{
    const auto running = mainAppProcesses();
    if (running.empty()) {
        openMainApp({ std::move(launchArgument) });
        return;
    }
    bringToFront(running.front());
    environment_.post(command, std::move(payload));
}

void MainAppLink::showContextInMainApp(std::int64_t contextID)
{
    const std::string id = std::to_string(contextID);
    sendToMainApp(ProcessRelay::Command::showContext, id, std::string(showContextPrefix) + id);
}

void MainAppLink::bringToFront(pid_t pid)
{
    boost::asio::post(environment_.blocking, [windows = environment_.windows, pid] {
        if (windows)
            windows->activate(pid, std::nullopt);
    });
}

} // namespace quorvel
