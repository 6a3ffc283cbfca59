#include "tests/support/Subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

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
{
    int inputPipe[2] = { -1, -1 };
    int outputPipe[2] = { -1, -1 };
    if ((options.pipeInput && ::pipe2(inputPipe, O_CLOEXEC) != 0)
        || (options.pipeOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0))
        throw std::runtime_error("cannot make a pipe");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipeInput)
        posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    if (options.pipeOutput)
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);

    auto arguments = options.arguments;
    auto environment = environmentWith(options.environment);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    const int error = ::posix_spawn(&pid_, arguments.at(0).c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    if (options.pipeInput) {
        ::close(inputPipe[0]);
        input_ = inputPipe[1];
    }
    if (options.pipeOutput) {
        ::close(outputPipe[1]);
        output_ = outputPipe[0];
    }
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments.at(0) + ": " + std::strerror(error));
    }
}

Subprocess::~Subprocess()
{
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
    if (pid_ > 0 && !ended_)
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
