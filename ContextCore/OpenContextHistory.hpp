#pragma once

#include "Foundation/Date.hpp"

namespace quorvel {

// The history of how many contexts were open, split by productivity: the rows of
// `open_context_counts`.
namespace OpenContextHistory {

struct Counts {
    int productive = 0;
    int unproductive = 0;

    friend bool operator==(const Counts&, const Counts&) = default;
};

// The counts in force from `time` until the next record.
struct Record {
    Date time;
    Counts counts;

    friend bool operator==(const Record&, const Record&) = default;
};

} // namespace OpenContextHistory

} // namespace quorvel
