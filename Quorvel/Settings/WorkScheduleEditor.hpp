#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "CapturePolicy/WorkSchedule.hpp"
#include "Quorvel/Settings/WorkScheduleTimeRange.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// The work-schedule sheet's model: its own copy of the weekly schedule, edited row by row and
// stored as a whole by Done; nothing is stored before. The rows keep each break inside its day's
// hours whenever the user changes them; breaks may overlap and keep the order they were made in
// until Done sorts them. A stored day whose end is not after its start shows as stored and keeps
// its breaks until its hours are edited. Weekdays run 1 (Sunday) to 7. Main thread only.
class WorkScheduleEditor {
public:
    struct Row {
        enum class Kind { day, pause };
        Kind kind = Kind::day;
        int weekday = 1;
        std::size_t breakIndex = 0; // for a pause

        bool operator==(const Row&) const = default;
    };

    static constexpr MinuteRange dayBounds { 0, WorkSchedule::lastMinute };

    // Starts from `stored` with each day's breaks sorted; Done hands the schedule to `store`.
    WorkScheduleEditor(const WorkSchedule& stored, std::function<void(const WorkSchedule&)> store);

    const WorkSchedule& schedule() const { return schedule_; }
    const WorkSchedule::Day& day(int weekday) const { return schedule_[weekday]; }

    // Each day's breaks by their start, stably; nothing else changes.
    static WorkSchedule sortedScheduleBreaks(WorkSchedule schedule);
    // The weekdays in list order, from the calendar's first weekday.
    static std::array<int, 7> weekdays(int firstWeekday);
    // A day row per weekday, each workday followed by one row per break.
    std::vector<Row> rows(int firstWeekday) const;

    void setWorkday(int weekday, bool isWorkday);
    // The day's hours; a change cuts its breaks to them and drops the breaks left empty.
    void setStart(int weekday, int minute);
    void setEnd(int weekday, int minute);

    // Where a new break goes; none disables the add button.
    std::optional<WorkSchedule::Interval> suggestedBreak(int weekday) const;
    // Appends the suggested break, if any.
    void addBreak(int weekday);

    // The range a break's times stay in: the day's hours.
    MinuteRange breakBounds(int weekday) const;
    // The break at the index; the day's hours when the index is past the list.
    WorkSchedule::Interval breakInterval(int weekday, std::size_t index) const;
    // Replaces the break at the index; ignored past the list.
    void setBreak(int weekday, std::size_t index, WorkSchedule::Interval interval);
    void deleteBreak(int weekday, std::size_t index);

    // Done: stores the schedule with each day's breaks sorted.
    void save() const;

    ChangeCallbacks& listeners() { return listeners_; }

private:
    void changeHours(int weekday, int start, int end);

    WorkSchedule schedule_;
    std::function<void(const WorkSchedule&)> store_;
    ChangeCallbacks listeners_;
};

} // namespace quorvel
