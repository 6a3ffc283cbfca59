#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

// When the helper runs a sync run: at most one at a time; requests during a run coalesce into one
// more run; after a finished run a periodic run follows in five minutes unless the user is away;
// after a failure a retry follows in one minute whatever happens meanwhile; a stopped or refused
// run waits for the account or the session to change. It knows nothing of the server: the run,
// the clock it waits on and the away test are handed in.
//
// All its state lives on one executor (the main actor's): the three entry points are called
// there and every task it starts does its bookkeeping there. Waiting and running tasks hold the
// scheduler weakly and end quietly once it is gone; a run keeps it alive until its outcome is
// handled.
class RegistrationScheduler : public std::enable_shared_from_this<RegistrationScheduler> {
public:
    enum class Outcome {
        finished, // the run completed
        failed, // the run failed and is retried
        stopped, // nothing to run for now (no server or store, or sync is off)
        refused, // the stored credentials may not be used
    };

    using Run = std::function<boost::asio::awaitable<Outcome>()>;
    using IsAway = std::function<bool()>;

    static constexpr double idleInterval = 300;
    static constexpr double retryDelay = 60;

    static std::shared_ptr<RegistrationScheduler> make(
        Executor executor, std::shared_ptr<Clock> clock, IsAway isAway, Run run);

    RegistrationScheduler(const RegistrationScheduler&) = delete;
    RegistrationScheduler& operator=(const RegistrationScheduler&) = delete;

    // Something changed: run now, or once more after the current run. Ignored while stopped or
    // waiting to retry.
    void requestRun();
    // The account, the sync setting or the sync key changed. Ignored while refused.
    void accountChanged();
    // A new account session was loaded: lifts a refusal too.
    void sessionLoaded();

private:
    RegistrationScheduler(Executor executor, std::shared_ptr<Clock> clock, IsAway isAway, Run run);

    void startRun();
    void handle(Outcome outcome);
    void wait(double seconds);
    void waitEnded();

    Executor executor_;
    std::shared_ptr<Clock> clock_;
    IsAway isAway_;
    Run run_;

    std::optional<Task<void>> scheduled_; // the current run or wait
    bool isRunning_ = false;
    bool isRequestedAgain_ = false;
    bool isAccountChangedWhileRunning_ = false;
    bool isSessionLoadedWhileRunning_ = false;
    bool isWaitingToRetry_ = false;
    bool isStopped_ = false;
    bool isRefused_ = false;
};

} // namespace quorvel
