#include "tests/support/SettingsProbeProcess.hpp"
#include "tests/support/TestPaths.hpp"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quorvel::test {

SettingsProbeProcess::SettingsProbeProcess(const std::filesystem::path& folder, const std::string& domain,
                                           const std::string& prefix, int count)
{
    const std::string program = builtProgram("quorvel-settings-probe");
    std::vector<std::string> arguments{program, folder.string(), domain, prefix, std::to_string(count)};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (const int error = ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0)
        throw std::runtime_error("cannot start " + program);
}

SettingsProbeProcess::~SettingsProbeProcess()
{
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        reap(0);
    }
}

void SettingsProbeProcess::reap(int options)
{
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(pid_, &status, options);
    while (result < 0 && errno == EINTR);
    if (result == pid_) {
        ended_ = true;
        status_ = status;
    }
}

bool SettingsProbeProcess::hasEnded()
{
    if (!ended_)
        reap(WNOHANG);
    return ended_;
}

bool SettingsProbeProcess::succeeded()
{
    if (!ended_)
        reap(0);
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

} // namespace quorvel::test
