#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Json.hpp"

namespace quorvel {

// The result records of the flag tools; times are internet date-time texts.

// A flag as the detail tools show it.
struct FlagInfo {
    std::string reason;
    std::string flaggedAt;

    Json json() const;
    friend bool operator==(const FlagInfo&, const FlagInfo&) = default;
};

// flag_context: the flag as stored, on the context the id resolved to.
struct ContextFlagResult {
    std::int64_t contextId = 0;
    std::string reason;
    std::string flaggedAt;

    Json json() const;
};

// unflag_context.
struct ContextUnflagResult {
    std::int64_t contextId = 0;
    bool flagged = false;

    Json json() const;
};

// flag_session.
struct SessionFlagResult {
    std::int64_t sessionId = 0;
    std::int64_t contextId = 0;
    std::string reason;
    std::string flaggedAt;

    Json json() const;
};

// unflag_session.
struct SessionUnflagResult {
    std::int64_t sessionId = 0;
    bool flagged = false;

    Json json() const;
};

} // namespace quorvel
