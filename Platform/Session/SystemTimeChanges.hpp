#pragma once

#include <filesystem>
#include <memory>
#include <thread>

namespace quorvel {

class FolderWatcher;
class NotificationCenter;

// Tells the process when the wall clock is set (a realtime timerfd armed with
// TFD_TIMER_CANCEL_ON_SET) and when the time zone changes (the /etc/localtime link, watched
// through its folder), by posting a notice on the notification center from its own threads.
// Deadlines that follow the calendar re-arm on these notices.
class SystemTimeChanges {
public:
    static constexpr const char* clockDidChangeNotification = "SystemClockDidChange";
    static constexpr const char* timeZoneDidChangeNotification = "SystemTimeZoneDidChange";

    // Watching has begun when the constructor returns. Throws std::system_error when the kernel
    // refuses a timerfd or an inotify instance.
    explicit SystemTimeChanges(
        std::shared_ptr<NotificationCenter> center, std::filesystem::path localtime = "/etc/localtime");
    ~SystemTimeChanges();
    SystemTimeChanges(const SystemTimeChanges&) = delete;
    SystemTimeChanges& operator=(const SystemTimeChanges&) = delete;

private:
    struct ClockWatch;
    std::shared_ptr<NotificationCenter> center_;
    std::unique_ptr<ClockWatch> clock_;
    std::unique_ptr<FolderWatcher> zone_;
};

} // namespace quorvel
