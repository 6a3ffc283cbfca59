#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

// A program started as a separate process (fork and exec, no shell), optionally talking over its
// standard input and output by lines. The destructor kills and reaps a process still running.
//
// A program the test asked to quit (SIGTERM, SIGINT or SIGHUP, as a desktop session or a
// terminal ends it) must end with status 0: an end otherwise (a crash, a sanitizer's report) fails
// the test where the end is seen, in wait() or, when the test never waited, in the destructor,
// which gives the program a minute to end.
//
// The process is tied to the thread that started it: it gets SIGKILL when that thread ends
// (PR_SET_PDEATHSIG), so that daemons a test starts (message buses, keyrings, X servers, window
// managers) never outlive a test program that was killed. Start it from a thread that lives at
// least as long as the object: the test's own thread, or one of the runtime's pools.
class Subprocess {
public:
    struct Options {
        std::vector<std::string> arguments; // the program's path first
        // Variables set on top of this process's environment; an empty optional removes one.
        std::map<std::string, std::optional<std::string>> environment;
        bool pipeInput = false;
        bool pipeOutput = false;
        // With pipeOutput, standard error goes into the same pipe as standard output.
        bool pipeErrorWithOutput = false;
    };

    explicit Subprocess(Options options);
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    ~Subprocess();

    // Runs a program to its end and returns its exit status (-1 when a signal ended it).
    static int run(Options options);

    pid_t pid() const { return pid_; }

    // Writes one line (a newline is added) to its standard input.
    void writeLine(std::string_view line);
    // Writes the text as it stands and closes standard input, so the program reads its end.
    void writeAndClose(std::string_view text);
    // The next line of its standard output, without the newline; none when nothing came within
    // the timeout or the output ended.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Everything left on its standard output until the output ends (or the time is up).
    std::string readToEnd(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    void signal(int number);
    // Waits for the end; the exit status, or -1 when a signal ended it. None on time-out.
    std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    void writeText(std::string_view text);

    std::string program_;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::optional<int> quitSignal_; // the quit the test asked for, if any
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

} // namespace quorvel::test
