#include "Platform/Processes/ProcessEnd.hpp"

#include <sys/wait.h>

#include <cstring>

namespace quorvel {

ProcessEnd ProcessEnd::fromWaitStatus(int status)
{
    if (WIFEXITED(status))
        return { WEXITSTATUS(status), std::nullopt };
    if (WIFSIGNALED(status))
        return { std::nullopt, WTERMSIG(status) };
    return { std::nullopt, std::nullopt };
}

int ProcessEnd::status() const
{
    if (exitCode)
        return *exitCode;
    return 128 + signal.value_or(0);
}

std::string ProcessEnd::description() const
{
    if (exitCode)
        return "exit status " + std::to_string(*exitCode);
    if (!signal)
        return "an end that its wait status does not tell";
    const char* name = ::sigabbrev_np(*signal);
    return "signal " + std::to_string(*signal) + (name ? std::string(" (SIG") + name + ")" : std::string());
}

} // namespace quorvel
