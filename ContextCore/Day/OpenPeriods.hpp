#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::OpenPeriods {

// Splits one context's spans (in start order) into open periods: a new period starts where the
// context was closed between the latest end so far and the next span's start, both included.
// Answers indexes into the spans, every index once, groups and indexes in ascending order.
std::vector<std::vector<std::size_t>> groups(std::span<const TimeSpan> spans, std::span<const Date> closedAt);

// From `start` to the later of start and the end (else the fallback end, else start).
TimeSpan period(Date start, std::optional<Date> end, std::optional<Date> fallbackEnd);

} // namespace quorvel::OpenPeriods
