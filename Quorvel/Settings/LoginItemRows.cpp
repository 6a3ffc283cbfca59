#include "Quorvel/Settings/LoginItemRows.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "Quorvel/App/HelperLauncher.hpp"

namespace quorvel {

LoginItemRows::Launcher LoginItemRows::Launcher::of(std::shared_ptr<HelperLauncher> launcher)
{
    return {
        [launcher] { return launcher->loginItemStatus(); },
        [launcher](bool enabled) { return launcher->setLoginItemEnabled(enabled); },
        [launcher] { return launcher->quitHelper(); },
        [launcher](bool expects) { launcher->expectsTermination = expects; },
        [launcher] {
            launcher->nextLaunchIsPlanned = true;
            launcher->ensureRunning();
        },
    };
}

std::shared_ptr<LoginItemRows> LoginItemRows::make(Launcher launcher, Executor executor)
{
    return std::shared_ptr<LoginItemRows>(new LoginItemRows(std::move(launcher), std::move(executor)));
}

LoginItemRows::LoginItemRows(Launcher launcher, Executor executor)
    : launcher_(std::move(launcher))
    , executor_(std::move(executor))
    , status_(launcher_.status())
{
}

void LoginItemRows::refreshStatus()
{
    const auto status = launcher_.status();
    if (status == status_)
        return;
    status_ = status;
    listeners_.notify();
}

void LoginItemRows::change(bool wanted)
{
    if (isChanging_)
        return;
    isChanging_ = true;
    listeners_.notify();
    // The task holds the rows until the change has ended.
    boost::asio::co_spawn(
        executor_, [self = shared_from_this(), wanted] { return self->perform(wanted); }, boost::asio::detached);
}

boost::asio::awaitable<void> LoginItemRows::perform(bool wanted)
{
    if (wanted) {
        finish(!launcher_.setEnabled(true));
        co_return;
    }
    launcher_.setExpectsTermination(true);
    bool ended = false;
    try {
        ended = co_await launcher_.quitHelper();
    } catch (const std::exception&) {
        ended = false;
    }
    launcher_.setExpectsTermination(false);
    if (!ended) {
        finish(true); // the item stays registered
        co_return;
    }
    const bool removed = launcher_.setEnabled(false);
    launcher_.launchPlanned(); // the helper keeps running, as an ordinary program
    finish(!removed);
}

void LoginItemRows::finish(bool failed)
{
    failed_ = failed;
    status_ = launcher_.status();
    isChanging_ = false;
    listeners_.notify();
}

} // namespace quorvel
