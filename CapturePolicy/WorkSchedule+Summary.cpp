#include "CapturePolicy/WorkSchedule.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

#include <algorithm>
#include <cassert>

namespace quorvel {
namespace {

std::string_view keyOf(const std::array<std::string_view, 7>& keys, int weekday)
{
    assert(weekday >= 1 && weekday <= 7);
    return keys[static_cast<std::size_t>(weekday - 1)];
}

// "M~F" for a run of three or more days, "S·M" for shorter runs; runs never wrap around the week.
std::string daysLabel(
    const std::vector<int>& positions, const std::vector<int>& weekdayAt, AppLanguage::Resolved language)
{
    std::string label;
    const auto appendPart = [&](const std::string& part) {
        if (!label.empty())
            label += "·";
        label += part;
    };
    std::size_t runStart = 0;
    while (runStart < positions.size()) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < positions.size() && positions[runEnd] == positions[runEnd - 1] + 1)
            ++runEnd;
        const auto letterAt = [&](std::size_t index) {
            return WorkSchedule::weekdayLetter(weekdayAt[static_cast<std::size_t>(positions[index])], language);
        };
        if (runEnd - runStart >= 3) {
            appendPart(letterAt(runStart) + "~" + letterAt(runEnd - 1));
        } else {
            for (std::size_t index = runStart; index < runEnd; ++index)
                appendPart(letterAt(index));
        }
        runStart = runEnd;
    }
    return label;
}

} // namespace

const std::array<std::string_view, 7> WorkSchedule::weekdayNameKeys { "workScheduleWeekdayNameSunday",
    "workScheduleWeekdayNameMonday", "workScheduleWeekdayNameTuesday", "workScheduleWeekdayNameWednesday",
    "workScheduleWeekdayNameThursday", "workScheduleWeekdayNameFriday", "workScheduleWeekdayNameSaturday" };

const std::array<std::string_view, 7> WorkSchedule::weekdayLetterKeys { "workScheduleWeekdayLetterSunday",
    "workScheduleWeekdayLetterMonday", "workScheduleWeekdayLetterTuesday", "workScheduleWeekdayLetterWednesday",
    "workScheduleWeekdayLetterThursday", "workScheduleWeekdayLetterFriday", "workScheduleWeekdayLetterSaturday" };

std::string WorkSchedule::weekdayName(int weekday, AppLanguage::Resolved language)
{
    return localizedString(keyOf(weekdayNameKeys, weekday), language);
}

std::string WorkSchedule::weekdayLetter(int weekday, AppLanguage::Resolved language)
{
    return localizedString(keyOf(weekdayLetterKeys, weekday), language);
}

std::vector<WorkSchedule::SummaryGroup> WorkSchedule::summaryGroups(
    int firstWeekday, AppLanguage::Resolved language) const
{
    struct Group {
        SummaryGroup summary;
        std::vector<int> positions;
    };
    std::vector<int> weekdayAt(7);
    std::vector<Group> groups;
    for (int position = 0; position < 7; ++position) {
        const int weekday = ((firstWeekday - 1 + position) % 7 + 7) % 7 + 1;
        weekdayAt[static_cast<std::size_t>(position)] = weekday;
        const Day& day = (*this)[weekday];
        if (!day.isWorkday)
            continue;
        std::vector<Interval> breaks = day.breaks;
        std::stable_sort(
            breaks.begin(), breaks.end(), [](const Interval& a, const Interval& b) { return a.start < b.start; });
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return group.summary.start == day.start && group.summary.end == day.end && group.summary.breaks == breaks;
        });
        if (same != groups.end())
            same->positions.push_back(position);
        else
            groups.push_back({ { {}, day.start, day.end, std::move(breaks) }, { position } });
    }
    std::vector<SummaryGroup> summary;
    for (Group& group : groups) {
        group.summary.daysLabel = daysLabel(group.positions, weekdayAt, language);
        summary.push_back(std::move(group.summary));
    }
    return summary;
}

} // namespace quorvel
