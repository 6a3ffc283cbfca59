#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::ActivitySpans {

// Turns the clock-time starts that a model logged for the activities of an analysed window
// ("14:05:30") into contiguous spans covering the window.

struct Span {
    int index = 0; // position of the source text in the input
    Date start;
    Date end; // exclusive; after `start` in every returned span

    friend bool operator==(const Span&, const Span&) = default;
};

// Each placed text runs from its time (clamped into the window) to the next one's, the first
// from the window's start and the last to its end; texts that cannot be placed and empty spans
// are left out. Ordered by start.
std::vector<Span> spans(std::span<const std::string> texts, Date start, Date end, const AppCalendar& calendar);

// Where the text falls near the window: hours, minutes and optional seconds on the window
// start's day, the next day or the day before, whichever first lands within 120 s of the window.
// Not clamped; none when the text has fewer than two numbers or lands nowhere near.
std::optional<Date> time(std::string_view text, Date start, Date end, const AppCalendar& calendar);

} // namespace quorvel::ActivitySpans
