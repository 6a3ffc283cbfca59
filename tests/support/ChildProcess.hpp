#pragma once

#include <functional>
#include <sys/types.h>

namespace quorvel::test {

// Runs `body` in a forked child process. The child ends with _exit: status 0 when the body
// returned true, 1 when it returned false or threw; it never returns into the test framework.
// A child still running when the object goes is killed and reaped; one whose parent thread ends
// gets SIGKILL.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<bool()>& body);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits for the child to end and tells whether it exited with status 0.
    bool succeeded();

private:
    pid_t pid_ = -1;
};

} // namespace quorvel::test
