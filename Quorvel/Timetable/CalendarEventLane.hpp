#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "ContextCore/Day/EventColumns.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Geometry.hpp"
#include "Platform/Calendar/CalendarEvent.hpp"

// The lane of timed calendar events above the timetable's rows and the list of all-day events
// above the whole timetable. Events sit on the day's elapsed-time axis (2 points a minute from
// the day's start), each at least 30 minutes wide; events that overlap go to separate rows of
// the lane.
namespace quorvel::CalendarEventLane {

inline constexpr double minimumMinutes = 30;
inline constexpr double rowPitch = 24;
inline constexpr double blockHeight = 22;
inline constexpr double singleRowHeight = 28;
inline constexpr double allDayBlockHeight = 18;
inline constexpr double allDaySpacing = 2;
inline constexpr double allDayMinimumHeight = 22;

struct Block {
    const CalendarEvent* event = nullptr; // into the list the blocks were made of
    EventColumns::Span span; // minutes from the day's start, within the day
    EventColumns::Placement placement;

    // In lane coordinates: x from the day's start, y from the lane's top.
    Rect frame() const;
};

// One block per event, in the events' order. The day is [dayStart, dayEnd); times are clamped to
// it, so an event that runs past midnight ends at the day's end.
std::vector<Block> blocks(std::span<const CalendarEvent> events, Date dayStart, Date dayEnd);
// 28 for one row (or none), else 24 a row and 4.
double height(std::span<const CalendarEvent> events, Date dayStart, Date dayEnd);
double height(std::span<const Block> blocks);

// The frame of the all-day lane for n events: 18 points each with 2 between, 2 above and below,
// at least 22.
double allDayLaneHeight(std::size_t count);
// The y of the n-th all-day block inside the lane.
double allDayBlockY(std::size_t index);

} // namespace quorvel::CalendarEventLane
