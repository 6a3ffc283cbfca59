#include "QuorvelHelper/Shell/MainAppWatcher.hpp"

#include <unistd.h>

#include <boost/asio/post.hpp>

#include "Foundation/Clock.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Processes/ProcessHandle.hpp"

namespace quorvel {

MainAppWatcher::MainAppWatcher(Environment environment, Hooks hooks)
    : environment_(std::move(environment))
    , hooks_(std::move(hooks))
{
}

std::shared_ptr<MainAppWatcher> MainAppWatcher::make(Environment environment, Hooks hooks)
{
    return std::shared_ptr<MainAppWatcher>(new MainAppWatcher(std::move(environment), std::move(hooks)));
}

void MainAppWatcher::start()
{
    look(false);
}

void MainAppWatcher::look(bool announces)
{
    const bool wasRunning = watched_ != nullptr;
    watched_.reset();
    for (const pid_t pid : environment_.processes()) {
        if (watch(pid))
            break;
    }
    if (!watched_) {
        scan_ = environment_.clock->scheduleAfter(scanInterval, environment_.executor,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock())
                    self->look(true);
            });
    }
    if (!announces || wasRunning == (watched_ != nullptr))
        return;
    if (watched_ && hooks_.launched)
        hooks_.launched();
    else if (!watched_ && hooks_.terminated)
        hooks_.terminated();
}

bool MainAppWatcher::watch(pid_t pid)
{
    const auto handle = ProcessHandle::open(pid, environment_.program);
    if (!handle)
        return false;
    const int descriptor = ::dup(handle->descriptor());
    if (descriptor < 0)
        return false;
    // The pidfd is watched by the runtime's reactor; what it says is handled on the main executor.
    watched_ = std::make_unique<boost::asio::posix::stream_descriptor>(Runtime::shared().executor(), descriptor);
    watched_->async_wait(boost::asio::posix::stream_descriptor::wait_read,
        [weak = weak_from_this(), watched = watched_.get(), executor = environment_.executor](
            const boost::system::error_code& error) {
            if (error)
                return;
            boost::asio::post(executor, [weak, watched] {
                const auto self = weak.lock();
                if (self && self->watched_.get() == watched)
                    self->look(true);
            });
        });
    return true;
}

} // namespace quorvel
