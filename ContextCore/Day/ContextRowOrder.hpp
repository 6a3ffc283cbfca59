#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ContextCore/Day/ProvisionalSpans.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The order of context rows: most recent activity first, or the caller's own order of first
// start. Stored by the main window under "contextOpenRowOrder" and "contextClosedRowOrder".
class ContextRowOrder {
public:
    enum Value : std::uint8_t { recent, firstStarted };

    constexpr ContextRowOrder(Value value)
        : value_(value)
    {
    }
    constexpr operator Value() const { return value_; }

    constexpr std::string_view rawValue() const { return value_ == recent ? "recent" : "firstStarted"; }
    // "recent" or "firstStarted" exactly; none for any other text.
    static std::optional<ContextRowOrder> fromRawValue(std::string_view raw);
    static constexpr std::array<ContextRowOrder, 2> allCases() { return { recent, firstStarted }; }

    // Where each context's time on a day ends: the latest end of its activities (ends in any
    // order), but no later than the day's end, raised to the end of any later provisional piece.
    // No entry for a context with neither.
    static std::map<std::int64_t, Date> lastEnds(const std::map<std::int64_t, std::vector<Date>>& activityEnds,
        std::span<const ProvisionalPiece> provisional, Date dayEnd);

private:
    Value value_;
};

namespace ContextListing {

// Each id once, the latest date first; equal dates, and ids without a date (counted as the
// distant past), larger ids first.
std::vector<std::int64_t> mostRecentFirst(std::span<const std::int64_t> ids, const std::map<std::int64_t, Date>& latest);

// `firstStarted` keeps the list as given; `recent` is `mostRecentFirst`.
std::vector<std::int64_t> ordered(
    std::span<const std::int64_t> ids, ContextRowOrder order, const std::map<std::int64_t, Date>& latest);

} // namespace ContextListing

} // namespace quorvel
