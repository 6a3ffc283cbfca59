#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Processes/LineSocket.hpp"

namespace quorvel {

// A program beside this one that does one kind of reading in a process of its own (the page
// addresses on the accessibility bus, the text on a screen), so that what its libraries load and
// hold stays out of this process. It is started when it is first needed, with its standard input
// the socket to this process, says in its first line whether it is ready, and then answers each
// request with one line. A process that ends, stops answering or answers what does not decode is
// ended, said in the log, and another one is started for the next request; after two requests in
// a row that failed, or a start that failed, none is started for a while. A process that rests
// (ends by itself once it had no request for a while) is replaced by the next request, which is
// never sent to one that may be about to end.
//
// Not thread-safe: its owner takes the requests in turns.
class ReaderProcess {
public:
    struct Program {
        std::string name; // as the log says it: "page-address reader"
        std::filesystem::path executable;
        std::vector<std::string> arguments;
        // How long the program may take to say its first line.
        std::chrono::seconds startLimit { 15 };
        // Whether its first line says it is ready.
        std::function<bool(std::string_view)> isReady;
        // Why it is not, when its first line says so: "reached no accessibility bus".
        std::string notReady;
        // How long the process waits for a request before it ends by itself; none: it waits as
        // long as this side runs.
        std::optional<std::chrono::seconds> rest;
    };

    // A request's reply line, or why there is none ("ended with signal 9 (SIGKILL)").
    struct Reply {
        std::optional<std::string> line;
        std::string failure;
    };

    explicit ReaderProcess(Program program);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // Starts a process when none runs (or the one that ran rests) and waits until it is ready; why
    // none runs when none could be ("ended before it was ready, with exit status 1").
    std::optional<std::string> start();
    // One request to the running process (start() first): the line and the bytes after it, and the
    // reply line, all within `limit`. When none comes, the process is ended.
    Reply exchange(std::string_view request, std::span<const std::uint8_t> bytes, std::chrono::milliseconds limit);
    // Ends the running process for a reply that was no answer ("gave a reply that does not
    // decode"), in the log; returns `why`.
    std::string fail(std::string why);
    // Ends the running process, if any, as its owner no longer needs it.
    void stop();

    // Whether a process was started and not ended from here (it may have ended by itself since).
    bool isRunning() const { return running_ != nullptr; }
    // The running process's id; 0 when none runs.
    pid_t pid() const;

private:
    struct Running;

    std::string startFailed(std::string why);
    void failed();
    void end();

    const Program program_;
    std::unique_ptr<Running> running_;
    std::chrono::steady_clock::time_point lastAnswer_; // of the running process: its ready line or last reply
    std::optional<std::chrono::steady_clock::time_point> nextStart_;
    bool replacing_ = false; // the last process ended for a failure
    int failuresInARow_ = 0; // requests the processes gave no reply to
    std::string lastStartFailure_; // why the last start failed; empty after one that worked
};

} // namespace quorvel
