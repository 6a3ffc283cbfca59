#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel {

// Leaves a record of a crash for the next start of the program to report. While armed, the
// signals of a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE) and SIGABRT are caught on an alternate
// stack, and optionally an uncaught C++ exception through the terminate handler: the handler
// writes the signal or the exception's type, the fault address and the crashing thread's
// instruction addresses into the record file, with async-signal-safe calls only, and the
// program then ends as it would have without it. The file is made when arming and already holds
// the loaded modules (paths as the caller masks them, addresses, build ids), so nothing is
// allocated at the crash.
// Process-wide; arm and disarm from one thread at a time.
//
//     if (auto crash = CrashRecorder::collect(folder / CrashRecorder::fileName))
//         client->capture(*crash);                       // the last run's crash
//     CrashRecorder::arm(folder / CrashRecorder::fileName, true, maskPath);
class CrashRecorder {
public:
    static constexpr const char* fileName = "crash.record";

    CrashRecorder() = delete;

    // Rewrites a module's path before it is written to disk (the home folder masked); none
    // keeps it as it is.
    using PathMask = std::function<std::string(const std::string&)>;

    // Starts recording into `file`, in place of any earlier file; a file that cannot be made is
    // logged and nothing is recorded.
    static void arm(const std::filesystem::path& file, bool uncaughtExceptions, const PathMask& maskPath);
    // Stops recording; a crash then ends the program without a record.
    static void disarm();

    // The fatal report of the crash `file` recorded, its frames placed in the modules it lists;
    // none when it holds no crash. The file is removed either way.
    static std::optional<ErrorEvent> collect(const std::filesystem::path& file);
};

} // namespace quorvel
