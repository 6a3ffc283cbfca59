#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Records/ActivityRecord.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "ContextCore/Day/BarRuns.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Day/DayTreemap.hpp"
#include "ContextCore/Day/HourlyUsage.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"

namespace quorvel {

// Everything the day screen draws of one day, on one horizontal axis, with the day's tables.
//
// The axis is elapsed time: x = (t clamped into the day − dayStart) in minutes × 2, so a day of
// 24 hours is 2880 wide and a day with a clock change 2760 or 3000. Every layer of the screen
// places instants through `x(of:)`: bars, marks, the now marker, calendar events (in minutes,
// x / 2) and the hour lines (`hourLines`, at the instants where the calendar's clock shows a
// whole hour), so on a clock-change day a skipped hour has no line and a repeated hour two.
struct DayContextLayout {
    static constexpr double unitsPerMinute = 2.0;
    static constexpr double barGap = 1.0; // bar pieces this close merge (30 seconds)
    static constexpr int paletteSize = 6;

    using Bar = BarRun<std::optional<std::int64_t>>;

    // One session's stretch within an open period.
    struct Chip {
        std::string id; // "<context>-<period>-<session>"
        std::int64_t sessionID = 0;
        double x0 = 0;
        double x1 = 0;

        friend bool operator==(const Chip&, const Chip&) = default;
    };

    // A stretch of a context between two closes, at least one minute wide.
    struct Period {
        std::string id; // "<context>-<period index>"
        double startX = 0;
        double endX = 0;
        std::vector<Bar> bars;
        std::vector<Chip> chips;

        friend bool operator==(const Period&, const Period&) = default;
    };

    // One activity on the activity strip.
    struct Mark {
        std::int64_t id = 0;
        double x0 = 0;
        double x1 = 0;
        std::optional<std::int64_t> contextID;

        friend bool operator==(const Mark&, const Mark&) = default;
    };

    // Time that quick judgments gave a context before the analysis caught up.
    struct ProvisionalMark {
        std::string id; // "p<position among the day's pieces>"
        double x0 = 0;
        double x1 = 0;
        std::int64_t contextID = 0;

        friend bool operator==(const ProvisionalMark&, const ProvisionalMark&) = default;
    };

    struct Row {
        std::int64_t contextID = 0;
        std::vector<Period> periods;
        std::vector<ProvisionalMark> provisional;
        std::optional<Date> lastEnd; // where the context's time on the day ends

        friend bool operator==(const Row&, const Row&) = default;
    };

    struct HourLine {
        int hour = 0;
        double x = 0;

        friend bool operator==(const HourLine&, const HourLine&) = default;
    };

    // The given snapshot, its contexts cut to those with time on the day.
    DaySnapshot snapshot;
    Date dayStart = Date::distantPast();
    Date dayEnd = Date::distantFuture();
    std::vector<DateInterval> recorded;
    std::vector<Row> rows;
    std::vector<Mark> activity; // one per activity of the snapshot
    std::vector<ProvisionalMark> provisionalActivity;
    std::map<std::int64_t, double> provisionalSeconds;
    std::map<std::int64_t, int> colors; // colour slot 0 to 5 per row's context
    std::vector<DayTreemap::Group> treemapGroups;
    std::vector<HourlyUsage::Span> workSpans;
    std::vector<HourlyUsage::Hour> hourlyUsage;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> activityUsage;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> sessionUsage;
    std::map<std::int64_t, std::vector<AppSiteUsage::Entry>> contextUsage;

    // The empty layout, shown before the first day is loaded.
    DayContextLayout() = default;
    // The layout of the day [start, end); the calendar decides its hours.
    DayContextLayout(DaySnapshot snapshot, Date start, Date end, const AppCalendar& calendar);

    // Recorded seconds of the activities inside the day.
    double recordedSeconds(std::span<const ActivityRecord> activities) const;
    double recordedTotalSeconds() const;
    // A copy with an empty row for each given context that has none, least recently active first.
    DayContextLayout addingRows(std::span<const ContextRecord> contexts) const;

    static double x(Date date, Date dayStart, Date dayEnd);
    // Productive rows (and rows without a record) take slots 0, 1, … and unproductive ones 5, 4,
    // …, each in row order and round the palette.
    static std::map<std::int64_t, int> colorSlots(
        std::span<const Row> rows, const std::map<std::int64_t, ContextRecord>& contexts);
    // One line per clock-hour stretch of the day that starts at `dayStart`.
    static std::vector<HourLine> hourLines(Date dayStart, const AppCalendar& calendar);
};

} // namespace quorvel
