#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel::OpenCloseCounts {

// How many contexts were opened and closed per hour and so far at each moment of a day, split
// by productivity, from the day's status changes.

// One status change of a context: the status it changed to, and its productivity now.
struct Change {
    Date time;
    ContextStatus status = ContextStatus::open;
    ContextProductivity productivity = ContextProductivity::productive;
    std::optional<std::int64_t> contextID;

    // Reads a row of `changesQuery`: (changed_at, status, productivity, context_id). Status and
    // productivity are read strictly: an unknown text gives nothing.
    static std::optional<Change> fromRow(const SQLiteConnection::Row& row);

    friend bool operator==(const Change&, const Change&) = default;
};

// The productivities a chart shows; never empty.
enum class Selection { productive, unproductive, both };

constexpr auto rawValueTable(Selection)
{
    return std::to_array<RawValueCase<Selection>>({
        { Selection::productive, "productive" },
        { Selection::unproductive, "unproductive" },
        { Selection::both, "both" },
    });
}

// Productive first.
std::vector<ContextProductivity> productivities(Selection selection);
bool includes(Selection selection, ContextProductivity productivity);
// Adds the productivity when missing, removes it when present, but keeps the selection non-empty.
Selection toggled(Selection selection, ContextProductivity productivity);

struct Hour {
    int hour = 0;
    int opened = 0;
    int closed = 0;

    friend bool operator==(const Hour&, const Hour&) = default;
};

struct ProductivityHours {
    ContextProductivity productivity = ContextProductivity::productive;
    std::vector<Hour> hours;

    friend bool operator==(const ProductivityHours&, const ProductivityHours&) = default;
};

// One stacked bar piece: openings stack up from zero, closings down as negative values (`high`
// is then the lower number).
struct Segment {
    int hour = 0;
    ContextProductivity productivity = ContextProductivity::productive;
    ContextStatus status = ContextStatus::open;
    int low = 0;
    int high = 0;

    // "9-unproductive-closed"
    std::string id() const;

    friend bool operator==(const Segment&, const Segment&) = default;
};

// The running totals at a moment.
struct Point {
    Date time;
    int opened = 0;
    int closed = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct ProductivityPoints {
    ContextProductivity productivity = ContextProductivity::productive;
    std::vector<Point> points;

    friend bool operator==(const ProductivityPoints&, const ProductivityPoints&) = default;
};

// Loads a day's changes of unmerged contexts, oldest first, with the contexts' current
// productivity; bound to the day's start and end in whole Unix seconds.
inline constexpr std::string_view changesQuery
    = "SELECT s.changed_at, s.status, c.productivity, s.context_id FROM context_status_changes s JOIN contexts c ON "
      "c.id = s.context_id\n"
      "WHERE c.merged_into IS NULL AND s.changed_at >= ? AND s.changed_at < ?\n"
      "ORDER BY s.changed_at, s.id";

// 24 hours of openings and closings in [dayStart, one calendar day later), by the calendar's
// hour of each change.
std::vector<Hour> hours(std::span<const Change> changes, Date dayStart, const AppCalendar& calendar);
std::vector<ProductivityHours> hoursByProductivity(
    std::span<const Change> changes, Selection selection, Date dayStart, const AppCalendar& calendar);
std::vector<Segment> segments(std::span<const ProductivityHours> groups);
// The smallest even number that is at least the largest value, and at least 2.
int countAxisTop(std::span<const int> values);
// The running totals of one productivity's changes from (dayStart, 0, 0), carried on to the later
// of the last change and `until` (never past dayEnd).
std::vector<Point> cumulativePoints(std::span<const Change> changes, Date dayStart, Date dayEnd, Date until);
// One line per selected productivity, all ending at the later of now and the latest selected
// change.
std::vector<ProductivityPoints> cumulativeSeries(
    std::span<const Change> changes, Selection selection, Date dayStart, Date dayEnd, Date now);
// The last point at or before `time`.
std::optional<Point> point(Date time, std::span<const Point> points);
// Twice half the largest count, rounded down, plus 2: always above the largest count.
int cumulativeAxisTop(std::span<const Point> points);

} // namespace quorvel::OpenCloseCounts
