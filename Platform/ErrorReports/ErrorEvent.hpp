#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {

// One crash or error report as the reporting client sends it. It holds only what the scrubber
// handles: the free texts that could carry user data (exception values, the message, the
// machine's name, breadcrumbs, user details, device details) are fields the scrubber clears.
// A part that was not collected is absent, and stays absent.
struct ErrorEvent {
    enum class Level { debug, info, warning, error, fatal };

    struct Frame {
        std::optional<std::string> function;
        std::optional<std::string> package; // the path of the binary the frame is in
        std::optional<std::string> fileName; // the source file
        std::optional<std::int64_t> lineNumber;
        std::optional<std::string> instructionAddress;
        bool operator==(const Frame&) const = default;
    };
    struct StackTrace {
        std::vector<Frame> frames;
        bool operator==(const StackTrace&) const = default;
    };
    struct Mechanism {
        std::string type;
        std::optional<bool> handled;
        std::optional<std::map<std::string, std::string>> data;
        bool operator==(const Mechanism&) const = default;
    };
    struct Exception {
        std::string type;
        std::optional<std::string> value;
        std::optional<Mechanism> mechanism;
        std::optional<StackTrace> stackTrace;
        bool operator==(const Exception&) const = default;
    };
    struct Thread {
        std::int64_t id = 0;
        bool crashed = false;
        bool current = false;
        std::optional<StackTrace> stackTrace;
        bool operator==(const Thread&) const = default;
    };
    struct DebugImage {
        std::string type;
        std::optional<std::string> codeFile;
        std::optional<std::string> debugID;
        std::optional<std::string> codeID; // an ELF file's build id
        std::optional<std::string> imageAddress;
        std::optional<std::int64_t> imageSize;
        bool operator==(const DebugImage&) const = default;
    };
    struct Breadcrumb {
        std::string category;
        std::optional<std::string> message;
        Date timestamp;
        bool operator==(const Breadcrumb&) const = default;
    };
    struct User {
        std::optional<std::string> id;
        std::optional<std::string> email;
        std::optional<std::string> username;
        std::optional<std::string> ipAddress;
        bool operator==(const User&) const = default;
    };
    // A context by name ("device", "os", "app", "culture"): an object of plain values.
    using Context = std::map<std::string, Json>;

    Level level = Level::error;
    Date timestamp;
    std::optional<std::string> release;
    std::optional<std::string> environment;
    std::map<std::string, std::string> tags;
    std::optional<std::vector<Exception>> exceptions;
    std::optional<std::string> message;
    std::optional<std::vector<Thread>> threads;
    std::optional<StackTrace> stackTrace;
    std::optional<std::vector<DebugImage>> debugImages;
    std::optional<std::string> serverName;
    std::vector<Breadcrumb> breadcrumbs;
    std::optional<std::map<std::string, Context>> contexts;
    std::optional<User> user;

    bool operator==(const ErrorEvent&) const = default;
};

} // namespace quorvel
