#include "Quorvel/MainWindow/ReturnToContext.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Quorvel/Day/ContextStoreDayReader.hpp"

namespace quorvel {

ReturnToContext::Sources ReturnToContext::app()
{
    return { ContextStoreDayReader::source(&AppChannel::store),
        [](const std::string& appID) { return isInstalled(appID); },
        [](ProcessRelay::Command command, std::string payload) {
            ProcessRelay::shared()->post(command, std::move(payload));
        } };
}

bool ReturnToContext::isInstalled(const DesktopApps& apps, const std::string& appID)
{
    return apps.entry(appID) != nullptr;
}

bool ReturnToContext::isInstalled(const std::string& appID)
{
    return isInstalled(DesktopApps::fromEnvironment(), appID);
}

boost::asio::awaitable<void> ReturnToContext::run(Sources sources, std::int64_t contextID, bool again)
{
    const auto reader = sources.reader();
    if (!reader)
        co_return;
    std::optional<WorkEnvironment> environment;
    try {
        environment = co_await reader->workEnvironment(contextID);
    } catch (const std::exception&) {
        co_return;
    }
    if (!environment || !sources.isInstalled(environment->bundleID))
        co_return;
    // The helper raises the app's window itself: there is no activation to hand over first.
    sources.post(again ? ProcessRelay::Command::returnToContextAgain : ProcessRelay::Command::returnToContext,
        std::to_string(contextID));
}

} // namespace quorvel
