#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Foundation/LogTap.hpp"

namespace quorvel::test {

// Keeps every message logged in the process while it lives (one recorder at a time).
class LogRecorder {
public:
    struct Entry {
        std::string category;
        Log::Level level;
        std::string message;
    };

    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<Entry> entries() const;
    // The messages that contain `text`.
    std::vector<std::string> messagesContaining(const std::string& text) const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace quorvel::test
