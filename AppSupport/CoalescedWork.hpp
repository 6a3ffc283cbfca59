#pragma once

#include <functional>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"

namespace quorvel {

// Turns any number of refresh requests into as few runs of one piece of asynchronous work as
// possible: never two runs at once, and at most one more run after the current one however many
// requests arrive meanwhile. A request made while a run is under way, the work's own included,
// costs exactly one further run.
//
// Confined to one executor (the main executor in the programs): call request() there; the work
// runs there too.
//
//     auto refresh = CoalescedWork::make(MainExecutor::get(), [this] { return tracker.reload(); });
//     relay->setHandler(ProcessRelay::Command::frameSaved, [refresh](const auto&) { refresh->request(); });
class CoalescedWork : public std::enable_shared_from_this<CoalescedWork> {
public:
    using Work = std::function<boost::asio::awaitable<void>()>;

    static std::shared_ptr<CoalescedWork> make(Executor executor, Work work);

    CoalescedWork(const CoalescedWork&) = delete;
    CoalescedWork& operator=(const CoalescedWork&) = delete;

    // Asks for one run; returns at once. The running loop keeps this object alive.
    void request();
    bool isRunning() const { return running_; }

private:
    CoalescedWork(Executor executor, Work work)
        : executor_(std::move(executor))
        , work_(std::move(work))
    {
    }
    boost::asio::awaitable<void> runLoop();

    const Executor executor_;
    const Work work_;
    bool running_ = false;
    bool needsRun_ = false;
};

} // namespace quorvel
