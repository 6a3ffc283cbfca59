#include "Platform/FolderWatcher.hpp"

#include "Foundation/Log.hpp"
#include "Platform/FileDescriptor.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>

namespace quorvel {
namespace {

constexpr std::uint32_t fileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
constexpr std::uint32_t folderEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr int retryMilliseconds = 1000;

FileDescriptor checked(int fd, const char* what)
{
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), what);
    return FileDescriptor(fd);
}

} // namespace

struct FolderWatcher::State {
    State(std::filesystem::path folder, Handler handler)
        : folder(std::move(folder)), handler(std::move(handler)),
          inotify(checked(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC), "cannot watch files")),
          wake(checked(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "cannot watch files"))
    {
    }

    bool addWatch()
    {
        watch = ::inotify_add_watch(inotify.get(), folder.c_str(), fileEvents | folderEvents | IN_ONLYDIR);
        return watch >= 0;
    }

    void stop()
    {
        stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake.get(), &one, sizeof one);
    }

    // Reads every queued event; false when the inotify descriptor failed.
    bool readEvents(FolderChange& change)
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = ::read(inotify.get(), buffer, sizeof buffer);
            if (length < 0) {
                if (errno == EINTR)
                    continue;
                return errno == EAGAIN;
            }
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    change.everything = true;
                } else if (event->wd != watch) {
                    continue; // a watch given up earlier
                } else if (event->mask & IN_MOVE_SELF) {
                    // The watch would follow the folder to its new name; look for the path instead.
                    ::inotify_rm_watch(inotify.get(), watch);
                    watch = -1;
                    change.everything = true;
                } else if (event->mask & IN_IGNORED) {
                    watch = -1;
                    change.everything = true;
                } else if (event->len > 0 && (event->mask & fileEvents)) {
                    change.names.insert(event->name);
                }
            }
        }
    }

    void report(const FolderChange& change)
    {
        if (stopping || (change.names.empty() && !change.everything))
            return;
        try {
            handler(change);
        } catch (const std::exception& error) {
            Log("files").error("handling a change in " + folder.string() + " failed: " + error.what());
        }
    }

    void run()
    {
        while (!stopping) {
            pollfd descriptors[2] = {{inotify.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
            const int ready = ::poll(descriptors, 2, watch >= 0 ? -1 : retryMilliseconds);
            if (stopping)
                return;
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                Log("files").error("watching " + folder.string() + " stopped: poll failed");
                return;
            }
            FolderChange change;
            if (ready == 0) {
                if (addWatch()) {
                    change.everything = true;
                    report(change);
                }
                continue;
            }
            if (!readEvents(change)) {
                Log("files").error("watching " + folder.string() + " stopped: reading events failed");
                return;
            }
            report(change);
        }
    }

    const std::filesystem::path folder;
    const Handler handler;
    const FileDescriptor inotify;
    const FileDescriptor wake;
    int watch = -1; // used by the watcher thread only, after construction
    std::atomic<bool> stopping{false};
};

FolderWatcher::FolderWatcher(std::filesystem::path folder, Handler handler)
    : state_(std::make_shared<State>(std::move(folder), std::move(handler)))
{
    if (!state_->addWatch())
        Log("files").notice("cannot watch " + state_->folder.string() + " yet; looking for it every second");
    thread_ = std::thread([state = state_] { state->run(); });
}

FolderWatcher::~FolderWatcher()
{
    state_->stop();
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach(); // the handler is destroying us; the thread ends when it returns
    else
        thread_.join();
}

const std::filesystem::path& FolderWatcher::folder() const { return state_->folder; }

} // namespace quorvel
