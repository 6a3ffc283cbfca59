#pragma once

#include <chrono>

namespace quorvel::test {

// A one-way signal between a test and the processes it forks, over a pipe: each notify()
// lets one wait() return. Make it before forking; both ends stay open in every process.
class ProcessSignal {
public:
    ProcessSignal();
    ProcessSignal(const ProcessSignal&) = delete;
    ProcessSignal& operator=(const ProcessSignal&) = delete;
    ~ProcessSignal();

    void notify(int count = 1);
    // False when no notification came within the timeout.
    bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

} // namespace quorvel::test
