#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::AppSiteUsage {

// What seconds are counted for: an app (a row of the apps table) or a web site's host (a row
// of the hosts table). Ordered apps first, then by id.
struct Item {
    enum class Kind { app, host };

    Kind kind = Kind::app;
    std::int64_t id = 0;

    static constexpr Item app(std::int64_t id) { return { Kind::app, id }; }
    static constexpr Item host(std::int64_t id) { return { Kind::host, id }; }

    friend constexpr auto operator<=>(const Item&, const Item&) = default;
};

// One recorded frame with its front app and the hosts seen in it.
struct Frame {
    Date time;
    std::optional<std::int64_t> appID;
    std::vector<std::int64_t> hostIDs;

    friend bool operator==(const Frame&, const Frame&) = default;
};

// The seconds of one item and the capture time of the first counted frame that credited it.
struct Entry {
    Item item;
    double seconds = 0;
    Date firstTime;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The order of every returned list: more seconds first, then the earlier first time, then the
// item's order. Total, so results never depend on hash or sort order.
bool isOrderedBefore(const Entry& first, const Entry& second);

// Seconds per item from the frames (sorted by time) captured in [span.start, span.end). A frame
// counts until the next frame when that comes at most `maxGap` seconds later, and never past the
// span's end; the last frame of the list counts nothing. A frame's hosts (each once) get its
// worth, else its app; every item met gets an entry, even with 0 seconds.
std::vector<Entry> entries(std::span<const Frame> frames, TimeSpan span, double maxGap);

// One list with one entry per item: seconds added, the earliest first time kept.
std::vector<Entry> merged(std::span<const std::vector<Entry>> lists);

} // namespace quorvel::AppSiteUsage

template <>
struct std::hash<quorvel::AppSiteUsage::Item> {
    std::size_t operator()(const quorvel::AppSiteUsage::Item& item) const noexcept
    {
        const std::size_t id = std::hash<std::int64_t> {}(item.id);
        return item.kind == quorvel::AppSiteUsage::Item::Kind::host ? ~id : id;
    }
};
