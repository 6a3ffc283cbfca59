#include "Platform/ErrorReports/CrashRecorder.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/Log.hpp"
#include "Platform/ErrorReports/LoadedModules.hpp"

namespace quorvel {
namespace {

constexpr int caughtSignals[] = { SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT };
constexpr int maximumCrashFrames = 128;

const Log& crashRecorderLog()
{
    static const Log log("reports");
    return log;
}

// What the handlers use; set up before they can run.
std::atomic<int> recordFile { -1 };
std::atomic<bool> recorded { false };
std::terminate_handler previousTerminate = nullptr;
void* frames[maximumCrashFrames];

// Writes the whole text, unless the file fails.
void writeAll(int file, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(file, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int file, const char* text) { writeAll(file, text, std::strlen(text)); }

void writeHex(int file, std::uintptr_t value)
{
    char digits[2 + 2 * sizeof value];
    std::size_t length = sizeof digits;
    do {
        digits[--length] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    digits[--length] = 'x';
    digits[--length] = '0';
    writeAll(file, digits + length, sizeof digits - length);
}

void writeDecimal(int file, std::int64_t value)
{
    char digits[24];
    std::size_t length = sizeof digits;
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        digits[--length] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[--length] = '-';
    writeAll(file, digits + length, sizeof digits - length);
}

// "<kind> <what>\n", the time, the crashing thread's frames and "end": async-signal-safe.
void writeCrash(int file, const char* kind, const char* what, std::uintptr_t address)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    writeText(file, kind);
    writeText(file, " ");
    writeText(file, what);
    writeText(file, "\naddress ");
    writeHex(file, address);
    writeText(file, "\ntime ");
    writeDecimal(file, now.tv_sec);
    writeText(file, "\n");
    const int count = ::backtrace(frames, maximumCrashFrames);
    for (int index = 0; index < count; ++index) {
        writeText(file, "frame ");
        writeHex(file, reinterpret_cast<std::uintptr_t>(frames[index]));
        writeText(file, "\n");
    }
    writeText(file, "end\n");
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "SIGNAL";
}

void signalHandler(int signal, siginfo_t* info, void*)
{
    const int file = recordFile.load();
    if (file >= 0 && !recorded.exchange(true)) {
        const bool isFault = signal != SIGABRT;
        writeCrash(file, "signal", signalName(signal),
            isFault && info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0);
    }
    // The default action: the signal is blocked until this returns, and a fault repeats.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void terminateHandler()
{
    const int file = recordFile.load();
    if (file >= 0 && !recorded.exchange(true)) {
        std::string type = "std::terminate";
        if (const std::type_info* thrown = abi::__cxa_current_exception_type()) {
            int status = 0;
            const std::unique_ptr<char, decltype(&std::free)> readable(
                abi::__cxa_demangle(thrown->name(), nullptr, nullptr, &status), &std::free);
            type = status == 0 && readable ? readable.get() : thrown->name();
        }
        writeCrash(file, "exception", type.c_str(), 0);
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void installHandlers(bool uncaughtExceptions)
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        // backtrace() loads its unwinder on first use, which a signal handler must not do.
        ::backtrace(frames, 1);
        static std::vector<char> alternateStack(std::max<std::size_t>(SIGSTKSZ, 64 * 1024));
        stack_t stack {};
        stack.ss_sp = alternateStack.data();
        stack.ss_size = alternateStack.size();
        ::sigaltstack(&stack, nullptr);
        struct sigaction action {};
        action.sa_sigaction = signalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigemptyset(&action.sa_mask);
        for (const int signal : caughtSignals)
            ::sigaction(signal, &action, nullptr);
    }
    static bool terminateInstalled = false;
    if (uncaughtExceptions && !terminateInstalled) {
        terminateInstalled = true;
        previousTerminate = std::set_terminate(terminateHandler);
    }
}

std::vector<std::uintptr_t> readAddresses(std::istringstream& line)
{
    std::vector<std::uintptr_t> values;
    std::string text;
    while (line >> text)
        values.push_back(static_cast<std::uintptr_t>(std::stoull(text, nullptr, 16)));
    return values;
}

} // namespace

void CrashRecorder::arm(const std::filesystem::path& file, bool uncaughtExceptions, const PathMask& maskPath)
{
    disarm();
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        crashRecorderLog().error("The crash record " + file.string() + " cannot be made: " + std::strerror(errno));
        return;
    }
    std::ostringstream modules;
    for (const auto& module : LoadedModule::current()) {
        modules << "module 0x" << std::hex << module.address << " 0x" << module.size << std::dec << " "
                << (module.buildID.empty() ? "-" : module.buildID) << " "
                << (maskPath ? maskPath(module.path) : module.path) << "\n";
    }
    const std::string text = modules.str();
    writeAll(descriptor, text.data(), text.size());
    installHandlers(uncaughtExceptions);
    recorded = false;
    recordFile = descriptor;
}

void CrashRecorder::disarm()
{
    const int descriptor = recordFile.exchange(-1);
    if (descriptor >= 0)
        ::close(descriptor);
}

std::optional<ErrorEvent> CrashRecorder::collect(const std::filesystem::path& file)
{
    std::ifstream input(file);
    if (!input)
        return std::nullopt;
    std::vector<LoadedModule> modules;
    std::optional<std::string> kind;
    std::string what;
    std::uintptr_t address = 0;
    std::optional<double> time;
    std::vector<std::uintptr_t> addresses;
    for (std::string text; std::getline(input, text);) {
        std::istringstream line(text);
        std::string key;
        line >> key;
        try {
            if (key == "module") {
                LoadedModule module;
                std::string start, size;
                line >> start >> size >> module.buildID;
                std::getline(line >> std::ws, module.path);
                module.address = static_cast<std::uintptr_t>(std::stoull(start, nullptr, 16));
                module.size = std::stoull(size, nullptr, 16);
                if (module.buildID == "-")
                    module.buildID.clear();
                modules.push_back(std::move(module));
            } else if (key == "signal" || key == "exception") {
                kind = key;
                std::getline(line >> std::ws, what);
            } else if (key == "address") {
                const auto values = readAddresses(line);
                address = values.empty() ? 0 : values.front();
            } else if (key == "time") {
                double seconds = 0;
                if (line >> seconds)
                    time = seconds;
            } else if (key == "frame") {
                const auto values = readAddresses(line);
                addresses.insert(addresses.end(), values.begin(), values.end());
            }
        } catch (const std::exception&) {
            // A line cut short by the crash: what was read before stays.
        }
    }
    input.close();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!kind)
        return std::nullopt;

    ErrorEvent event;
    event.level = ErrorEvent::Level::fatal;
    if (time)
        event.timestamp = Date(*time);
    ErrorEvent::Exception exception { .type = what };
    if (*kind == "signal") {
        std::ostringstream value;
        value << "Fatal signal " << what;
        if (address != 0)
            value << " at 0x" << std::hex << address;
        exception.value = value.str();
        exception.mechanism = ErrorEvent::Mechanism { .type = "signalhandler", .handled = false };
    } else {
        exception.value = "Uncaught exception of type " + what;
        exception.mechanism = ErrorEvent::Mechanism { .type = "terminate", .handled = false };
    }
    exception.stackTrace = LoadedModule::stackTrace(addresses, modules);
    event.exceptions = std::vector<ErrorEvent::Exception> { std::move(exception) };
    event.debugImages = LoadedModule::debugImages(modules);
    return event;
}

} // namespace quorvel
