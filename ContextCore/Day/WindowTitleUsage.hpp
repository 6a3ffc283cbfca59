#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Records/TimeSpan.hpp"
#include "Foundation/Date.hpp"

namespace quorvel::WindowTitleUsage {

// Seconds per front-window title, counted like app and site seconds: a frame counts until the
// next frame when that comes at most the gap limit later, never past the span's end.

struct Frame {
    Date time;
    std::optional<std::string> title; // absent when the frame has no window row

    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Entry {
    std::string title; // trimmed
    double seconds = 0;
    Date firstTime; // the first counted frame with this title

    friend bool operator==(const Entry&, const Entry&) = default;
};

// One entry per distinct trimmed title of the frames (sorted by time) in [span.start, span.end),
// in entry order; titles that are empty once trimmed count nothing.
std::vector<Entry> entries(std::span<const Frame> frames, TimeSpan span, double maxGap);

// More seconds first, then the earlier first time, then the titles in text order.
void sortEntries(std::vector<Entry>& entries);

} // namespace quorvel::WindowTitleUsage
