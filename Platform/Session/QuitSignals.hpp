#pragma once

#include <signal.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Executor.hpp"

namespace quorvel {

// Turns SIGTERM, SIGINT and SIGHUP into one call of the program's quit handler on its main
// executor, with the signal and its sender, read from a signalfd: the handler may do anything a
// normal function may (await the recorder, write settings). Later signals are ignored once the
// handler has been called.
//
// Make it first thing in main(), before any thread starts: the signals are blocked in the
// calling thread, and threads started afterwards inherit that.
class QuitSignals {
public:
    // A quit signal as it came: which, and from which process (none from the kernel, such as a
    // terminal's hang-up).
    struct Received {
        int signal = 0;
        std::optional<pid_t> sender;
        std::optional<std::filesystem::path> senderExecutable; // when it could still be read

        // "SIGTERM from process 42 (/usr/bin/kill)", "SIGHUP".
        std::string description() const;
    };
    using Handler = std::function<void(const Received& received)>;

    // Blocks the quit signals in the calling thread, so that threads started afterwards inherit
    // the mask and only the signalfd hears them. Programs call it first thing in main().
    static void blockBeforeThreadsStart();

    // Throws std::system_error when the signals cannot be blocked or read.
    QuitSignals(Executor executor, Handler handler);
    // Stops reading, consumes quit signals still pending and restores the calling thread's
    // signal mask.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    struct Reader;
    sigset_t previousMask_;
    std::shared_ptr<Reader> reader_;
};

} // namespace quorvel
