#include "Quorvel/Settings/WorkScheduleEditor.hpp"

#include <algorithm>

namespace quorvel {

WorkScheduleEditor::WorkScheduleEditor(const WorkSchedule& stored, std::function<void(const WorkSchedule&)> store)
    : schedule_(sortedScheduleBreaks(stored))
    , store_(std::move(store))
{
}

WorkSchedule WorkScheduleEditor::sortedScheduleBreaks(WorkSchedule schedule)
{
    for (auto& day : schedule.days)
        std::ranges::stable_sort(day.breaks, {}, &WorkSchedule::Interval::start);
    return schedule;
}

std::array<int, 7> WorkScheduleEditor::weekdays(int firstWeekday)
{
    std::array<int, 7> order {};
    for (int n = 0; n < 7; ++n)
        order[n] = ((firstWeekday + n - 1) % 7 + 7) % 7 + 1;
    return order;
}

std::vector<WorkScheduleEditor::Row> WorkScheduleEditor::rows(int firstWeekday) const
{
    std::vector<Row> rows;
    for (const int weekday : weekdays(firstWeekday)) {
        rows.push_back({ Row::Kind::day, weekday });
        const auto& shown = day(weekday);
        if (!shown.isWorkday)
            continue;
        for (std::size_t index = 0; index < shown.breaks.size(); ++index)
            rows.push_back({ Row::Kind::pause, weekday, index });
    }
    return rows;
}

void WorkScheduleEditor::setWorkday(int weekday, bool isWorkday)
{
    if (day(weekday).isWorkday == isWorkday)
        return;
    schedule_[weekday].isWorkday = isWorkday;
    listeners_.notify();
}

void WorkScheduleEditor::setStart(int weekday, int minute)
{
    changeHours(weekday, minute, day(weekday).end);
}

void WorkScheduleEditor::setEnd(int weekday, int minute)
{
    changeHours(weekday, day(weekday).start, minute);
}

void WorkScheduleEditor::changeHours(int weekday, int start, int end)
{
    auto& changed = schedule_[weekday];
    if (changed.start == start && changed.end == end)
        return;
    changed.start = start;
    changed.end = end;
    changed = changed.clampedBreaks();
    listeners_.notify();
}

std::optional<WorkSchedule::Interval> WorkScheduleEditor::suggestedBreak(int weekday) const
{
    return day(weekday).suggestedBreak();
}

void WorkScheduleEditor::addBreak(int weekday)
{
    const auto suggestion = suggestedBreak(weekday);
    if (!suggestion)
        return;
    schedule_[weekday].breaks.push_back(*suggestion);
    listeners_.notify();
}

MinuteRange WorkScheduleEditor::breakBounds(int weekday) const
{
    const auto& shown = day(weekday);
    return { std::min(shown.start, shown.end), std::max(shown.start, shown.end) };
}

WorkSchedule::Interval WorkScheduleEditor::breakInterval(int weekday, std::size_t index) const
{
    const auto& shown = day(weekday);
    return index < shown.breaks.size() ? shown.breaks[index] : WorkSchedule::Interval { shown.start, shown.end };
}

void WorkScheduleEditor::setBreak(int weekday, std::size_t index, WorkSchedule::Interval interval)
{
    auto& breaks = schedule_[weekday].breaks;
    if (index >= breaks.size() || breaks[index] == interval)
        return;
    breaks[index] = interval;
    listeners_.notify();
}

void WorkScheduleEditor::deleteBreak(int weekday, std::size_t index)
{
    auto& breaks = schedule_[weekday].breaks;
    if (index >= breaks.size())
        return;
    breaks.erase(breaks.begin() + static_cast<std::ptrdiff_t>(index));
    listeners_.notify();
}

void WorkScheduleEditor::save() const
{
    store_(sortedScheduleBreaks(schedule_));
}

} // namespace quorvel
