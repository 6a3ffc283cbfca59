#include "Foundation/Log.hpp"

#include "Foundation/LogTap.hpp"

#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <syslog.h>

#include <systemd/sd-journal.h>

namespace quorvel {
namespace {

std::mutex defaultMutex;
std::string& defaultSubsystemStorage()
{
    static std::string subsystem = "co.brenlow.quorvel";
    return subsystem;
}

std::mutex tapMutex;
LogTap& tapStorage()
{
    static LogTap tap;
    return tap;
}

int priority(Log::Level level)
{
    switch (level) {
    case Log::Level::debug: return LOG_DEBUG;
    case Log::Level::info: return LOG_INFO;
    case Log::Level::notice: return LOG_NOTICE;
    case Log::Level::error: return LOG_ERR;
    case Log::Level::fault: return LOG_CRIT;
    }
    return LOG_INFO;
}

const char* levelName(Log::Level level)
{
    switch (level) {
    case Log::Level::debug: return "debug";
    case Log::Level::info: return "info";
    case Log::Level::notice: return "notice";
    case Log::Level::error: return "error";
    case Log::Level::fault: return "fault";
    }
    return "info";
}

// Whether the journal's socket is there. sd_journal_send reports success when it is missing, so
// without this every message would vanish on a machine without journald. Where the journal reads
// standard error instead (JOURNAL_STREAM names it), the lines written there reach it all the same.
bool journalIsThere()
{
    static const bool there = [] {
        struct stat status {};
        return ::stat("/run/systemd/journal/socket", &status) == 0 && S_ISSOCK(status.st_mode);
    }();
    return there;
}

} // namespace

Log::Log(std::string category) : Log(defaultSubsystem(), std::move(category)) {}

Log::Log(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category))
{
}

void Log::setDefaultSubsystem(std::string subsystem)
{
    std::lock_guard lock(defaultMutex);
    defaultSubsystemStorage() = std::move(subsystem);
}

std::string Log::defaultSubsystem()
{
    std::lock_guard lock(defaultMutex);
    return defaultSubsystemStorage();
}

void setLogTap(LogTap tap)
{
    std::lock_guard lock(tapMutex);
    tapStorage() = std::move(tap);
}

void Log::write(Level level, std::string_view message) const
{
    {
        std::lock_guard lock(tapMutex);
        if (const LogTap& tap = tapStorage())
            tap(*this, level, message);
    }
    const int length = static_cast<int>(message.size());
    const bool sent = journalIsThere()
        && sd_journal_send("MESSAGE=%.*s", length, message.data(), "PRIORITY=%i", priority(level),
               "SYSLOG_IDENTIFIER=%s", subsystem_.c_str(), "QUORVEL_SUBSYSTEM=%s", subsystem_.c_str(),
               "QUORVEL_CATEGORY=%s", category_.c_str(), nullptr)
            >= 0;
    if (!sent)
        std::fprintf(stderr, "%s [%s] %s: %.*s\n", subsystem_.c_str(), category_.c_str(), levelName(level), length,
                     message.data());
}

} // namespace quorvel
