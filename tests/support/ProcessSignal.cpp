#include "tests/support/ProcessSignal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace quorvel::test {

ProcessSignal::ProcessSignal()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create a pipe");
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

ProcessSignal::~ProcessSignal()
{
    ::close(readEnd_);
    ::close(writeEnd_);
}

void ProcessSignal::notify(int count)
{
    const std::string bytes(static_cast<std::size_t>(count), '!');
    if (::write(writeEnd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write to the signal pipe");
}

bool ProcessSignal::wait(std::chrono::milliseconds timeout)
{
    // Several processes may wait on one pipe: whoever loses the race for a byte polls again.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        char byte;
        if (::read(readEnd_, &byte, 1) == 1)
            return true;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable {readEnd_, POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

} // namespace quorvel::test
