#include "Quorvel/Updates/AppUpdater.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include "Platform/Updates/UpdateError.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/Updates/UpdateWorkspace.hpp"

namespace quorvel {

std::shared_ptr<AppUpdater> AppUpdater::make(Sources sources)
{
    return std::shared_ptr<AppUpdater>(new AppUpdater(std::move(sources)));
}

AppUpdater::AppUpdater(Sources sources)
    : sources_(std::move(sources))
{
}

void AppUpdater::start()
{
    if (!isEnabled())
        return;
    UpdateWorkspace::removeLeftovers(sources_.service->configuration().installation);
    scheduleCheck(firstCheckDelay);
}

bool AppUpdater::isBusy() const
{
    return isChecking_ || state_.phase == Phase::downloading || state_.phase == Phase::installing;
}

void AppUpdater::setState(State state)
{
    state_ = std::move(state);
    listeners_.notify(Change::state);
}

void AppUpdater::setAvailableVersion(std::optional<std::string> version)
{
    if (version == availableVersion_)
        return;
    availableVersion_ = std::move(version);
    listeners_.notify(Change::availability);
}

void AppUpdater::scheduleCheck(double seconds)
{
    timer_ = sources_.clock->scheduleAfter(seconds, sources_.executor, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->scheduleCheck(checkInterval);
        if (self->canCheckForUpdates())
            self->startCheck(false);
    });
}

void AppUpdater::checkForUpdates()
{
    if (!canCheckForUpdates())
        return;
    setState({ .phase = Phase::checking });
    isShowingCheck_ = true;
    if (sources_.showWindow)
        sources_.showWindow();
    startCheck(true);
}

void AppUpdater::startCheck(bool userInitiated)
{
    isChecking_ = true;
    listeners_.notify(Change::availability);
    boost::asio::co_spawn(sources_.executor, check(userInitiated), boost::asio::detached);
}

boost::asio::awaitable<void> AppUpdater::check(bool userInitiated)
{
    const auto self = shared_from_this(); // the check may outlive the app's reference
    std::optional<UpdateItem> found;
    std::optional<std::string> failure;
    try {
        // The awaited call is made first: GCC 12 destroys temporaries of a co_await twice.
        auto checking = sources_.service->check(CancellationToken());
        found = co_await std::move(checking);
    } catch (const UpdateError& error) {
        failure = error.what();
    }
    isChecking_ = false;
    // A user's check whose window was closed meanwhile ends like a scheduled one.
    userInitiated = userInitiated && std::exchange(isShowingCheck_, false);
    if (failure) {
        listeners_.notify(Change::availability);
        if (userInitiated)
            setState({ .phase = Phase::failed, .failure = *failure });
        co_return;
    }
    if (found)
        foundUpdate(*found, userInitiated);
    else
        foundNoUpdate();
    if (!found && userInitiated)
        setState({ .phase = Phase::upToDate });
    listeners_.notify(Change::availability);
}

void AppUpdater::foundUpdate(const UpdateItem& item, bool userInitiated)
{
    if (!userInitiated) {
        // The skipped build is offered again only when the user asks.
        if (sources_.standard && sources_.standard->string(skippedVersionKey) == item.version) {
            foundNoUpdate();
            return;
        }
        setAvailableVersion(item.shortVersion);
        return;
    }
    setAvailableVersion(item.shortVersion);
    setState({ .phase = Phase::offer, .item = item });
}

void AppUpdater::foundNoUpdate()
{
    setAvailableVersion(std::nullopt);
}

void AppUpdater::later()
{
    if (state_.phase == Phase::offer)
        setState({});
}

void AppUpdater::skip()
{
    if (state_.phase != Phase::offer || !state_.item)
        return;
    if (sources_.standard)
        sources_.standard->set(skippedVersionKey, state_.item->version);
    setAvailableVersion(std::nullopt);
    setState({});
}

void AppUpdater::cancel()
{
    switch (state_.phase) {
    case Phase::downloading:
        if (download_)
            download_->cancel();
        break;
    case Phase::checking:
        isShowingCheck_ = false;
        setState({});
        break;
    case Phase::upToDate:
    case Phase::failed:
        setState({});
        break;
    case Phase::idle:
    case Phase::offer:
    case Phase::installing:
        break;
    }
}

void AppUpdater::install()
{
    if (state_.phase != Phase::offer || !state_.item)
        return;
    download_.emplace();
    const UpdateItem item = *state_.item;
    setState({ .phase = Phase::downloading, .item = item });
    listeners_.notify(Change::availability);
    boost::asio::co_spawn(sources_.executor, fetch(item, download_->token()), boost::asio::detached);
}

boost::asio::awaitable<void> AppUpdater::fetch(UpdateItem item, CancellationToken token)
{
    const auto self = shared_from_this();
    // The client's thread tells of the bytes; the window hears of them on the main executor.
    const auto progress = [weak = weak_from_this(), executor = sources_.executor](std::uint64_t received) {
        boost::asio::post(executor, [weak, received] {
            const auto updater = weak.lock();
            if (updater && updater->state_.phase == Phase::downloading && updater->state_.received < received) {
                auto state = updater->state_;
                state.received = received;
                updater->setState(std::move(state));
            }
        });
    };
    std::optional<UpdateService::Staged> staged;
    try {
        auto preparing = sources_.service->prepare(item, token, progress);
        staged.emplace(co_await std::move(preparing));
    } catch (const Cancelled&) {
        download_.reset();
        setState({ .phase = Phase::offer, .item = std::move(item) });
        listeners_.notify(Change::availability);
        co_return;
    } catch (const UpdateError& error) {
        download_.reset();
        aborted(error.what());
        co_return;
    }
    download_.reset();
    setState({ .phase = Phase::installing, .item = item });
    auto ready = std::make_shared<UpdateService::Staged>(std::move(*staged));
    postponeRelaunch([weak = weak_from_this(), ready] {
        const auto updater = weak.lock();
        if (!updater)
            return;
        try {
            updater->sources_.service->install(*ready);
        } catch (const UpdateError& error) {
            updater->aborted(error.what());
            return;
        }
        updater->sources_.relaunch(updater->sources_.service->configuration().installation);
    });
}

void AppUpdater::postponeRelaunch(std::function<void()> continuation)
{
    isEndingHelperForInstall_ = true;
    const auto handOver = [](std::shared_ptr<AppUpdater> self, std::function<void()> continuation)
        -> boost::asio::awaitable<void> {
        self->sources_.helper.expectTermination(true);
        auto quitting = self->sources_.helper.quit();
        co_await std::move(quitting);
        // The installation goes on whether or not the helper ended in time, unless it was aborted.
        if (self->isEndingHelperForInstall_)
            continuation();
    };
    boost::asio::co_spawn(sources_.executor, handOver(shared_from_this(), std::move(continuation)), boost::asio::detached);
}

void AppUpdater::aborted(const std::string& message)
{
    if (isEndingHelperForInstall_) {
        isEndingHelperForInstall_ = false;
        sources_.helper.startPlanned();
    }
    setState({ .phase = Phase::failed, .item = state_.item, .failure = message });
    listeners_.notify(Change::availability);
}

} // namespace quorvel
