#pragma once

#include <string>

#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel::test {

// A report with every part filled, its paths under `home` where a user's files would be.
inline ErrorEvent fullEvent(const std::string& home, int threads = 1, int frames = 2, int images = 2)
{
    using Event = ErrorEvent;
    Event::StackTrace stack;
    for (int index = 0; index < frames; ++index) {
        const bool own = index % 2 == 0;
        stack.frames.push_back({ .function = "f" + std::to_string(index),
            .package = own ? home + "/.local/bin/quorvel" : "/usr/lib/x86_64-linux-gnu/libc.so.6",
            .fileName = own ? std::optional(home + "/src/quorvel/Store.cpp") : std::nullopt,
            .lineNumber = index });
    }
    Event event;
    event.level = Event::Level::fatal;
    event.release = "quorvel@1.2+3";
    event.environment = "prod";
    event.tags = { { "program", "helper" } };
    event.exceptions = std::vector<Event::Exception> { { .type = "NSInvalidArgumentException",
        .value = "cannot open " + home + "/Documents/Plan.txt",
        .mechanism = Event::Mechanism {
            .type = "signal", .data = std::map<std::string, std::string> { { "crash_info_messages", "window: Plan" }, { "signal", "SIGABRT" } } },
        .stackTrace = stack } };
    event.message = "Window \"Plan\" failed";
    event.threads = std::vector<Event::Thread> {};
    for (int index = 0; index < threads; ++index)
        event.threads->push_back({ .id = index, .crashed = index == 0, .current = index == 0, .stackTrace = stack });
    event.stackTrace = stack;
    event.debugImages = std::vector<Event::DebugImage> {};
    for (int index = 0; index < images; ++index) {
        event.debugImages->push_back({ .type = "elf",
            .codeFile = index + 1 == images ? "/usr/lib/x86_64-linux-gnu/libc.so.6" : home + "/.local/bin/quorvel",
            .debugID = "id" + std::to_string(index) });
    }
    event.serverName = "kims-laptop";
    event.breadcrumbs = { { .category = "ui", .message = "opened Plan" } };
    event.contexts = std::map<std::string, Event::Context> {
        { "culture", { { "locale", "ko_KR" }, { "calendar", "gregorian" } } },
        { "device", { { "name", "kims-laptop" }, { "locale", "ko_KR" }, { "timezone", "Asia/Seoul" }, { "arch", "x86_64" },
                        { "memory_size", 16 } } },
        { "os", { { "name", "Debian" } } },
    };
    event.user = Event::User { .id = "u-1", .email = "kim@example.com", .username = "kim", .ipAddress = "192.0.2.1" };
    return event;
}

} // namespace quorvel::test
