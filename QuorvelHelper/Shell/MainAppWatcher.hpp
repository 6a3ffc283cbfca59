#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <vector>
#include <memory>

#include <boost/asio/posix/stream_descriptor.hpp>

#include "Foundation/BootTimer.hpp"
#include "Foundation/Executor.hpp"

namespace quorvel {

class Clock;

// Tells the helper when this installation's main app starts and ends: while none runs it looks
// every `scanInterval` seconds; while one runs it waits for that process's end on a pidfd, then
// looks again at once. Confined to the main executor.
class MainAppWatcher : public std::enable_shared_from_this<MainAppWatcher> {
public:
    static constexpr double scanInterval = 2;

    struct Environment {
        // This installation's running main-app processes (MainAppLink::mainAppProcesses).
        std::function<std::vector<pid_t>()> processes;
        std::filesystem::path program; // the main app's program file, to check a process by
        std::shared_ptr<Clock> clock;
        Executor executor; // the main executor
    };
    struct Hooks {
        std::function<void()> launched; // a main app runs where none ran
        std::function<void()> terminated; // the last main app ended
    };

    static std::shared_ptr<MainAppWatcher> make(Environment environment, Hooks hooks);

    MainAppWatcher(const MainAppWatcher&) = delete;
    MainAppWatcher& operator=(const MainAppWatcher&) = delete;

    // Looks once (announcing nothing) and starts watching.
    void start();
    bool isMainAppRunning() const { return watched_ != nullptr; }

private:
    MainAppWatcher(Environment environment, Hooks hooks);
    // Looks for a main app; whether one runs is compared with what was known.
    void look(bool announces);
    bool watch(pid_t pid);

    const Environment environment_;
    const Hooks hooks_;
    std::unique_ptr<boost::asio::posix::stream_descriptor> watched_;
    BootTimer scan_;
};

} // namespace quorvel
