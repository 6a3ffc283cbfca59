#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ContextCore/Records/StatusTiming.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// A request from the phone to close, reopen, pin or unpin a context ({"changes": [...]}).
struct MobileContextChange {
    enum class Status { open, closed };
    friend constexpr auto rawValueTable(Status)
    {
        return std::to_array<RawValueCase<Status>>({{Status::open, "open"}, {Status::closed, "closed"}});
    }

    std::int64_t contextId = 0;
    std::optional<Status> status;
    std::optional<bool> pinned;
    std::int64_t requestedAt = 0; // Unix milliseconds

    // Throws JsonError for a body that is not JSON, lacks a required key, has a value of the wrong
    // kind or a status other than "open" or "closed".
    static std::vector<MobileContextChange> decode(std::string_view body);

    Date requestedDate() const;

    // The context's state after this request, at the request time rounded up to a whole second:
    // a close unpins and marks the close explicit; a reopen pins a productive context; a pin
    // change applies only to an open context. Nothing when the request changes nothing.
    std::optional<StatusTiming::State> newState(const StatusTiming::State& state) const;

    friend bool operator==(const MobileContextChange&, const MobileContextChange&) = default;
};

} // namespace quorvel
