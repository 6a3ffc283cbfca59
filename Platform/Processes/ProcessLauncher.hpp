#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "Foundation/MoveOnlyFunction.hpp"
#include "Platform/Processes/ProcessEnd.hpp"

namespace quorvel {

// A program to start: never through a shell, always with an argument vector.
struct ProcessLaunch {
    std::filesystem::path executable; // absolute; also the program's argv[0]
    std::vector<std::string> arguments; // after argv[0]
    // The program's whole environment; none inherits this process's.
    std::optional<std::map<std::string, std::string>> environment;
    // None keeps this process's working directory.
    std::optional<std::filesystem::path> workingDirectory;
    // Open descriptors that become the program's standard input, output and error; -1 is the null
    // device. They stay open here: the caller closes its copies.
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
    // Leads a session of its own (and so its own process group), detached from this process's
    // terminal: for a program that outlives the one that starts it.
    bool newSession = false;
};

// A started program. It leads a process group of its own, whose id is its process id, so that
// it can be stopped together with everything it started.
class LaunchedProcess {
public:
    virtual ~LaunchedProcess() = default;

    virtual pid_t pid() const = 0;
    // False once the program has ended.
    virtual bool isRunning() const = 0;
    // Asks the program itself to end (SIGTERM).
    virtual void terminate() = 0;
    // Whether any process of its group is still there (also after the program itself ended).
    virtual bool groupExists() const = 0;
    // Kills every process of its group (SIGKILL).
    virtual void killGroup() = 0;
    // Waits for the program's end: its exit code or the signal that ended it. May be awaited any
    // number of times, from any executor.
    virtual boost::asio::awaitable<ProcessEnd> end() = 0;
    // Runs `action` with the program's end once it has ended (at once when it has), on the thread
    // that saw it end. Unlike a wait, it holds nothing beyond the action for a program that
    // outlives this process: its action is never run.
    virtual void whenEnded(MoveOnlyFunction<void(ProcessEnd)> action) = 0;
    // The same as a number: the exit code, or 128 plus the number of the signal.
    boost::asio::awaitable<int> exitStatus() { co_return (co_await end()).status(); }
};

// Starts programs. Callers' tests may hand in a double.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    // posix_spawn: own process group, default signal handling, no descriptors inherited beyond the
    // three standard ones; the end is watched through a pidfd on the shared runtime.
    static std::shared_ptr<ProcessLauncher> shared();

    // Throws std::system_error when the program cannot be started (not found, not executable, a
    // working directory that does not exist).
    virtual std::shared_ptr<LaunchedProcess> launch(const ProcessLaunch& launch) = 0;
};

} // namespace quorvel
