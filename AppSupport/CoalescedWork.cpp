#include "AppSupport/CoalescedWork.hpp"

#include "Foundation/Log.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

std::shared_ptr<CoalescedWork> CoalescedWork::make(Executor executor, Work work)
{
    return std::shared_ptr<CoalescedWork>(new CoalescedWork(std::move(executor), std::move(work)));
}

void CoalescedWork::request()
{
    if (running_) {
        needsRun_ = true;
        return;
    }
    running_ = true;
    Task<void>::spawn(executor_, [self = shared_from_this()](CancellationToken) { return self->runLoop(); });
}

boost::asio::awaitable<void> CoalescedWork::runLoop()
{
    // Requests made before the loop began are served by its first run.
    needsRun_ = false;
    do {
        try {
            co_await work_();
        } catch (const std::exception& error) {
            // The loop must go on: a failure here would leave it marked as running for good.
            Log("context").error(std::string("A coalesced refresh failed: ") + error.what());
        }
    } while (std::exchange(needsRun_, false));
    running_ = false;
}

} // namespace quorvel
