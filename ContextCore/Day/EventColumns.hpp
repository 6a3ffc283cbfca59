#pragma once

#include <span>
#include <vector>

namespace quorvel::EventColumns {

// Side-by-side columns for calendar events that overlap in time. Works on plain numbers: the
// timetable passes each event's start and end as minutes after the day's start, on the same
// axis as the day layout (elapsed time, so a day with a clock change keeps its real length).

struct Span {
    double start = 0;
    double end = 0;

    friend bool operator==(const Span&, const Span&) = default;
};

struct Placement {
    int column = 0;
    int columnCount = 1;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// One placement per span, in the spans' order. Events that overlap, directly or through others,
// form a group sharing its number of columns; each takes the first column free at its start.
// Events that only touch are in different groups.
std::vector<Placement> placements(std::span<const Span> spans);

} // namespace quorvel::EventColumns
