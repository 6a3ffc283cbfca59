#include "tests/support/Subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

extern char** environ;

namespace quorvel::test {
namespace {

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const auto name = std::string(text.substr(0, text.find('=')));
        if (!changes.contains(name))
            result.emplace_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

Subprocess::Subprocess(Options options)
    : program_(options.arguments.at(0))
{
    int inputPipe[2] = { -1, -1 };
    int outputPipe[2] = { -1, -1 };
    int startPipe[2] = { -1, -1 }; // the child's errno when exec fails; closed by a successful exec
    if ((options.pipeInput && ::pipe2(inputPipe, O_CLOEXEC) != 0)
        || (options.pipeOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) || ::pipe2(startPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");

    // Everything the child needs is made before the fork: after it, in a process of many threads,
    // the child may only make async-signal-safe calls.
    auto arguments = options.arguments;
    auto environment = environmentWith(options.environment);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    const char* program = arguments.at(0).c_str();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        const bool ready = ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == parent
            && (!options.pipeInput || ::dup2(inputPipe[0], STDIN_FILENO) >= 0)
            && (!options.pipeOutput || ::dup2(outputPipe[1], STDOUT_FILENO) >= 0)
            && (!options.pipeOutput || !options.pipeErrorWithOutput || ::dup2(outputPipe[1], STDERR_FILENO) >= 0);
        if (ready)
            ::execve(program, argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const auto written = ::write(startPipe[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = errno;
    ::close(startPipe[1]);
    if (options.pipeInput) {
        ::close(inputPipe[0]);
        input_ = inputPipe[1];
    }
    if (options.pipeOutput) {
        ::close(outputPipe[1]);
        output_ = outputPipe[0];
    }
    int error = pid_ < 0 ? forkError : 0;
    if (pid_ > 0) {
        ssize_t count = 0;
        do
            count = ::read(startPipe[0], &error, sizeof error);
        while (count < 0 && errno == EINTR);
        if (count != static_cast<ssize_t>(sizeof error))
            error = 0; // the end of the pipe: exec went through
        else
            ::waitpid(pid_, nullptr, 0);
    }
    ::close(startPipe[0]);
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments.at(0) + ": " + std::strerror(error));
    }
}

Subprocess::~Subprocess()
{
    if (pid_ > 0 && !ended_ && quitSignal_) {
        try {
            if (!wait(std::chrono::minutes(1)))
                ADD_FAILURE() << program_ << " did not end within a minute of SIG" << sigabbrev_np(*quitSignal_);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0)
        ::close(input_);
    if (output_ >= 0)
        ::close(output_);
}

int Subprocess::run(Options options)
{
    Subprocess process(std::move(options));
    const auto status = process.wait(std::chrono::minutes(2));
    if (!status)
        throw std::runtime_error("a program did not end in time");
    return *status;
}

void Subprocess::writeLine(std::string_view line)
{
    writeText(std::string(line) + '\n');
}

void Subprocess::writeAndClose(std::string_view text)
{
    writeText(text);
    ::close(input_);
    input_ = -1;
}

void Subprocess::writeText(std::string_view text)
{
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(input_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("cannot write to a subprocess");
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<std::string> Subprocess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd descriptor { output_, POLLIN, 0 };
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

std::string Subprocess::readToEnd(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd descriptor { output_, POLLIN, 0 };
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[4096];
        const ssize_t count = ::read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
    return std::exchange(buffered_, std::string());
}

void Subprocess::signal(int number)
{
    if (pid_ <= 0 || ended_)
        return;
    if (number == SIGTERM || number == SIGINT || number == SIGHUP)
        quitSignal_ = number;
    ::kill(pid_, number);
}

std::optional<int> Subprocess::wait(std::chrono::milliseconds timeout)
{
    if (ended_)
        throw std::logic_error("the subprocess was already waited for");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid_, &status, WNOHANG);
        if (result == pid_) {
            ended_ = true;
            if (quitSignal_ && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
                ADD_FAILURE() << program_ << " asked to quit by SIG" << sigabbrev_np(*quitSignal_) << " ended "
                              << (WIFEXITED(status) ? "with status " + std::to_string(WEXITSTATUS(status))
                                                    : std::string("by SIG") + sigabbrev_np(WTERMSIG(status)));
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (result < 0 && errno != EINTR)
            throw std::runtime_error("cannot wait for a subprocess");
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace quorvel::test
