#include "ContextCore/Day/OpenCloseCounts.hpp"

#include <algorithm>

namespace quorvel::OpenCloseCounts {

namespace {

std::vector<Change> withProductivity(std::span<const Change> changes, ContextProductivity productivity)
{
    std::vector<Change> result;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(result),
        [&](const Change& change) { return change.productivity == productivity; });
    return result;
}

} // namespace

std::optional<Change> Change::fromRow(const SQLiteConnection::Row& row)
{
    const auto status = fromRawValue<ContextStatus>(row.string(1));
    const auto productivity = fromRawValue<ContextProductivity>(row.string(2));
    if (!status || !productivity)
        return std::nullopt;
    return Change { row.date(0), *status, *productivity, row.int64(3) };
}

std::vector<ContextProductivity> productivities(Selection selection)
{
    switch (selection) {
    case Selection::productive:
        return { ContextProductivity::productive };
    case Selection::unproductive:
        return { ContextProductivity::unproductive };
    case Selection::both:
        break;
    }
    return { ContextProductivity::productive, ContextProductivity::unproductive };
}

bool includes(Selection selection, ContextProductivity productivity)
{
    const auto selected = productivities(selection);
    return std::find(selected.begin(), selected.end(), productivity) != selected.end();
}

Selection toggled(Selection selection, ContextProductivity productivity)
{
    const bool productive = includes(selection, ContextProductivity::productive)
        != (productivity == ContextProductivity::productive);
    const bool unproductive = includes(selection, ContextProductivity::unproductive)
        != (productivity == ContextProductivity::unproductive);
    if (productive && unproductive)
        return Selection::both;
    if (productive)
        return Selection::productive;
    if (unproductive)
        return Selection::unproductive;
    return selection;
}

std::string Segment::id() const
{
    return std::to_string(hour) + "-" + std::string(rawValue(productivity)) + "-" + std::string(rawValue(status));
}

std::vector<Hour> hours(std::span<const Change> changes, Date dayStart, const AppCalendar& calendar)
{
    std::vector<Hour> result(24);
    for (int hour = 0; hour < 24; ++hour)
        result[hour].hour = hour;
    const Date dayEnd = calendar.adding(AppCalendar::Component::day, 1, dayStart);
    for (const Change& change : changes) {
        if (change.time < dayStart || !(change.time < dayEnd))
            continue;
        const int hour = calendar.component(AppCalendar::Component::hour, change.time);
        if (hour < 0 || hour > 23)
            continue;
        ++(change.status == ContextStatus::open ? result[hour].opened : result[hour].closed);
    }
    return result;
}

std::vector<ProductivityHours> hoursByProductivity(
    std::span<const Change> changes, Selection selection, Date dayStart, const AppCalendar& calendar)
{
    std::vector<ProductivityHours> result;
    for (const ContextProductivity productivity : productivities(selection))
        result.push_back({ productivity, hours(withProductivity(changes, productivity), dayStart, calendar) });
    return result;
}

std::vector<Segment> segments(std::span<const ProductivityHours> groups)
{
    std::vector<Segment> result;
    for (int hour = 0; hour < 24; ++hour) {
        int up = 0;
        int down = 0;
        for (const ProductivityHours& group : groups) {
            if (static_cast<std::size_t>(hour) >= group.hours.size())
                continue;
            const Hour& counts = group.hours[hour];
            if (counts.opened > 0) {
                result.push_back({ hour, group.productivity, ContextStatus::open, up, up + counts.opened });
                up += counts.opened;
            }
            if (counts.closed > 0) {
                result.push_back({ hour, group.productivity, ContextStatus::closed, -down, -(down + counts.closed) });
                down += counts.closed;
            }
        }
    }
    return result;
}

int countAxisTop(std::span<const int> values)
{
    const int largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    const int even = largest + (largest % 2 != 0 ? 1 : 0);
    return std::max(even, 2);
}

std::vector<Point> cumulativePoints(std::span<const Change> changes, Date dayStart, Date dayEnd, Date until)
{
    std::vector<Point> points { { dayStart, 0, 0 } };
    Date lastChange = dayStart;
    for (const Change& change : changes) {
        if (change.time < dayStart || !(change.time < dayEnd))
            continue;
        Point next = points.back();
        ++(change.status == ContextStatus::open ? next.opened : next.closed);
        if (next.time == change.time) {
            points.back() = next;
        } else {
            next.time = change.time;
            points.push_back(next);
        }
        lastChange = change.time;
    }
    const Date end = std::min(std::max(lastChange, until), dayEnd);
    if (points.back().time < end)
        points.push_back({ end, points.back().opened, points.back().closed });
    return points;
}

std::vector<ProductivityPoints> cumulativeSeries(
    std::span<const Change> changes, Selection selection, Date dayStart, Date dayEnd, Date now)
{
    Date until = now;
    for (const Change& change : changes) {
        if (includes(selection, change.productivity))
            until = std::max(until, change.time);
    }
    std::vector<ProductivityPoints> result;
    for (const ContextProductivity productivity : productivities(selection))
        result.push_back(
            { productivity, cumulativePoints(withProductivity(changes, productivity), dayStart, dayEnd, until) });
    return result;
}

std::optional<Point> point(Date time, std::span<const Point> points)
{
    for (auto candidate = points.rbegin(); candidate != points.rend(); ++candidate) {
        if (candidate->time <= time)
            return *candidate;
    }
    return std::nullopt;
}

int cumulativeAxisTop(std::span<const Point> points)
{
    int largest = 0;
    for (const Point& point : points)
        largest = std::max({ largest, point.opened, point.closed });
    return largest / 2 * 2 + 2;
}

} // namespace quorvel::OpenCloseCounts
