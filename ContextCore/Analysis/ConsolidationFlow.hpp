#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"

// The time flow of the consolidation request: in time order, which context the user was in and
// in which app, one line per run of one context.
namespace quorvel::ConsolidationFlow {

// The number of lines the request keeps.
inline constexpr std::size_t lineLimit = 400;

struct Item {
    Date time;
    std::string contextKey; // "c1"...
    std::string label; // an app name, or a site or app with a note

    friend bool operator==(const Item&, const Item&) = default;
};

// "<time> <key> <label>" for the first item of every run of one context, items sorted by time
// (equal times in input order); the last `limit` lines.
std::vector<std::string> lines(
    std::span<const Item> items, std::size_t limit, const std::function<std::string(const Item&)>& clock);

} // namespace quorvel::ConsolidationFlow
