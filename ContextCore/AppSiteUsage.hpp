#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include "ContextCore/TimeSpan.hpp"

namespace quorvel {

// The seconds that went to each app and web site during a stretch of time, from the recorded
// frames: each frame counts until the next one, at most the gap limit.
namespace AppSiteUsage {

// An app (row id of apps) or a host (row id of hosts).
struct Item {
    enum class Kind { app, host }; // apps order before hosts

    Kind kind = Kind::app;
    std::int64_t id = 0;

    static Item app(std::int64_t id) { return {Kind::app, id}; }
    static Item host(std::int64_t id) { return {Kind::host, id}; }

    friend bool operator==(const Item&, const Item&) = default;
    friend auto operator<=>(const Item&, const Item&) = default;
};

struct Frame {
    Date time;
    std::optional<std::int64_t> appID;
    std::vector<std::int64_t> hostIDs; // may be empty, may repeat an id

    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Entry {
    Item item;
    double seconds = 0;
    Date firstTime; // the first counted frame that credited the item

    friend bool operator==(const Entry&, const Entry&) = default;
};

// Frames sorted by time → one entry per item credited inside [span.start, span.end), in entry
// order: more seconds first, then earlier first time, then apps before hosts and smaller ids.
// A frame with hosts credits each distinct host its full worth and not its app.
std::vector<Entry> entries(const std::vector<Frame>& frames, const TimeSpan& span, double maxGap);

// Several lists rolled into one: seconds added, the earliest first time kept; entry order.
std::vector<Entry> merged(const std::vector<std::vector<Entry>>& lists);

} // namespace AppSiteUsage

} // namespace quorvel
