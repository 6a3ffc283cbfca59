#include "Platform/Session/SystemTimeChanges.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Platform/FolderWatcher.hpp"

namespace quorvel {

namespace {

FileDescriptor checked(int fd, const char* what)
{
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), what);
    return FileDescriptor(fd);
}

// Arms the timer for a moment that never comes, so that it only ever ends by the clock being set.
bool arm(const FileDescriptor& timer)
{
    itimerspec never {};
    never.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return ::timerfd_settime(timer.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

} // namespace

struct SystemTimeChanges::ClockWatch {
    FileDescriptor timer;
    FileDescriptor stop;
    std::thread thread;

    explicit ClockWatch(std::shared_ptr<NotificationCenter> center)
        : timer(checked(::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK), "timerfd_create"))
        , stop(checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd"))
    {
        if (!arm(timer))
            throw std::system_error(errno, std::generic_category(), "timerfd_settime");
        thread = std::thread([this, center = std::move(center)] { run(*center); });
    }

    ~ClockWatch()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop.get(), &one, sizeof one);
        thread.join();
    }

    void run(NotificationCenter& center)
    {
        pollfd fds[2] = { { timer.get(), POLLIN, 0 }, { stop.get(), POLLIN, 0 } };
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            std::uint64_t expirations = 0;
            if (::read(timer.get(), &expirations, sizeof expirations) < 0 && errno == ECANCELED) {
                center.post(clockDidChangeNotification);
                if (!arm(timer))
                    return;
            }
        }
    }
};

SystemTimeChanges::SystemTimeChanges(std::shared_ptr<NotificationCenter> center, std::filesystem::path localtime)
    : center_(std::move(center))
    , clock_(std::make_unique<ClockWatch>(center_))
{
    const std::string name = localtime.filename().string();
    zone_ = std::make_unique<FolderWatcher>(localtime.parent_path(), [center = center_, name](const FolderChange& change) {
        if (change.everything || change.names.contains(name))
            center->post(timeZoneDidChangeNotification);
    });
}

SystemTimeChanges::~SystemTimeChanges() = default;

} // namespace quorvel
