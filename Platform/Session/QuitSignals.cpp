#include "Platform/Session/QuitSignals.hpp"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "Platform/Processes/ProcessTable.hpp"

namespace quorvel {

namespace {

sigset_t quitSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaddset(&signals, signal);
    return signals;
}

QuitSignals::Received receivedSignal(const signalfd_siginfo& info)
{
    QuitSignals::Received received { static_cast<int>(info.ssi_signo), std::nullopt, std::nullopt };
    // Sent by a process (kill, tgkill, sigqueue): the codes of those are zero or below.
    if (info.ssi_code <= 0 && info.ssi_pid > 0) {
        received.sender = static_cast<pid_t>(info.ssi_pid);
        received.senderExecutable = ProcessTable::executable(*received.sender);
    }
    return received;
}

} // namespace

std::string QuitSignals::Received::description() const
{
    const char* name = ::sigabbrev_np(signal);
    std::string text = name ? std::string("SIG") + name : "signal " + std::to_string(signal);
    if (sender) {
        text += " from process " + std::to_string(*sender);
        if (senderExecutable)
            text += " (" + senderExecutable->string() + ")";
    }
    return text;
}

struct QuitSignals::Reader : std::enable_shared_from_this<Reader> {
    Reader(const Executor& executor, int fd, Handler handler)
        : descriptor(executor, fd)
        , handler(std::move(handler))
    {
    }

    void wait()
    {
        descriptor.async_wait(boost::asio::posix::descriptor_base::wait_read,
            [weak = weak_from_this()](const boost::system::error_code& error) {
                const auto self = weak.lock();
                if (!self || error)
                    return;
                signalfd_siginfo info {};
                if (::read(self->descriptor.native_handle(), &info, sizeof info) != sizeof info) {
                    self->wait();
                    return;
                }
                if (!std::exchange(self->called, true))
                    self->handler(receivedSignal(info));
                self->wait();
            });
    }

    boost::asio::posix::stream_descriptor descriptor;
    Handler handler;
    bool called = false;
};

void QuitSignals::blockBeforeThreadsStart()
{
    const sigset_t signals = quitSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

QuitSignals::QuitSignals(Executor executor, Handler handler)
{
    const sigset_t signals = quitSignals();
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &signals, &previousMask_); error != 0)
        throw std::system_error(error, std::generic_category(), "The quit signals cannot be blocked");
    const int fd = ::signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "The quit signals cannot be read");
    reader_ = std::make_shared<Reader>(executor, fd, std::move(handler));
    reader_->wait();
}

QuitSignals::~QuitSignals()
{
    // Quit signals that arrived meanwhile are taken here, so that unblocking does not deliver them.
    signalfd_siginfo info {};
    while (::read(reader_->descriptor.native_handle(), &info, sizeof info) == sizeof info) {
    }
    reader_.reset();
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

} // namespace quorvel
