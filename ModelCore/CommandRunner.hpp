#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/Bytes.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

class Clock;
class LaunchedProcess;
class ProcessLauncher;

// Stops a launched program and its process group: asks the program to terminate, then checks
// every 0.1 s whether the group is gone and kills the whole group when it is still there after
// 20 checks (about 2 s). The checks run in a task on the shared runtime, whose handle is returned
// (callers may await it); none when the program was not running.
std::optional<Task<void>> terminateProcessGroup(std::shared_ptr<LaunchedProcess> process, std::shared_ptr<Clock> clock);

// Runs command-line programs with a time-out: argument vector, standard input and error on the
// null device, standard output into an unnamed private file that is read back at the end.
class CommandRunner {
public:
    // The time-out ended the program (raised only once the program itself has ended).
    class TimedOut : public std::runtime_error {
    public:
        TimedOut()
            : std::runtime_error("The command did not end within its time-out")
        {
        }
    };

    struct Result {
        int status = 0; // the exit code, or 128 plus the signal that ended the program
        Bytes output;

        bool operator==(const Result&) const = default;
    };

    CommandRunner(std::shared_ptr<ProcessLauncher> launcher, std::shared_ptr<Clock> clock);
    // Over the process launcher and the runtime's clock.
    static const CommandRunner& shared();

    // A non-zero status is a result, not a failure. `environment`, when given, is the program's
    // whole environment. Throws std::system_error when the program cannot start or its output
    // file cannot be made, TimedOut when the time-out (seconds) stopped it, OutputLimit::Exceeded
    // when it wrote more than the output limit (its process group is killed as soon as that is
    // seen). Cancelling the caller does not stop the program; only the time-out does. When
    // waiting for the program fails, the program is stopped before the failure is thrown.
    boost::asio::awaitable<Result> run(std::filesystem::path executable, std::vector<std::string> arguments,
        std::optional<std::map<std::string, std::string>> environment, double timeout) const;

    const std::shared_ptr<ProcessLauncher>& launcher() const { return launcher_; }
    const std::shared_ptr<Clock>& clock() const { return clock_; }

private:
    std::shared_ptr<ProcessLauncher> launcher_;
    std::shared_ptr<Clock> clock_;
};

} // namespace quorvel
