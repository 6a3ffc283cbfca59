#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/Date.hpp"

namespace quorvel {

// A request from the phone to switch flow mode ({"change": {...}} or no pending request).
struct MobileFlowChange {
    bool on = false;
    std::int64_t requestedAt = 0; // Unix milliseconds

    // Nothing when "change" is absent or null; throws JsonError for a malformed body.
    static std::optional<MobileFlowChange> decode(std::string_view body);

    Date requestedDate() const;

    friend bool operator==(const MobileFlowChange&, const MobileFlowChange&) = default;
};

} // namespace quorvel
