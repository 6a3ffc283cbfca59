#include "tests/support/LogRecorder.hpp"

namespace quorvel::test {

LogRecorder::LogRecorder()
{
    setLogTap([this](const Log& log, Log::Level level, std::string_view message) {
        std::lock_guard lock(mutex_);
        entries_.push_back({ log.category(), level, std::string(message) });
    });
}

LogRecorder::~LogRecorder()
{
    setLogTap({});
}

std::vector<LogRecorder::Entry> LogRecorder::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogRecorder::messagesContaining(const std::string& text) const
{
    std::vector<std::string> messages;
    for (const Entry& entry : entries())
        if (entry.message.find(text) != std::string::npos)
            messages.push_back(entry.message);
    return messages;
}

} // namespace quorvel::test
