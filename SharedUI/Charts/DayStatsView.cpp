#include "SharedUI/Charts/DayStatsView.hpp"

#include <algorithm>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Charts/OpenCloseText.hpp"

namespace quorvel {

namespace {

bool anyChange(const std::vector<OpenCloseCounts::Change>& changes, OpenCloseCounts::Selection selection)
{
    return std::any_of(changes.begin(), changes.end(),
        [&](const OpenCloseCounts::Change& change) { return OpenCloseCounts::includes(selection, change.productivity); });
}

} // namespace

Date DayStatsView::dayStart() const { return calendar.startOfDay(date); }

Date DayStatsView::dayEnd() const
{
    const Date start = dayStart();
    const Date end = calendar.adding(AppCalendar::Component::day, 1, start);
    return end > start ? end : start;
}

bool DayStatsView::hasUsage() const
{
    return std::any_of(hourlyUsage.begin(), hourlyUsage.end(),
        [](const HourlyUsage::Hour& hour) { return hour.productive > 0 || hour.unproductive > 0; });
}

bool DayStatsView::hasOpenCountsOfTheDay() const
{
    const Date end = chartEnd();
    return end >= dayStart() && !OpenContextHistory::dayRecords(openCounts, end, calendar).empty();
}

Date DayStatsView::chartEnd() const
{
    return OpenContextHistory::chartEnd(openCounts, lastFrame, dayEnd(), now, calendar);
}

std::vector<OpenContextHistory::WorkSegment> DayStatsView::workSegments() const
{
    return OpenContextHistory::workSegments(workSpans, recorded, openCounts, chartEnd(), calendar);
}

bool DayStatsView::holdsWeek() const
{
    return weekSlots && std::find(weekDays.begin(), weekDays.end(), dayStart()) != weekDays.end();
}

std::optional<double> DayStatsView::weekAverage() const
{
    if (!holdsWeek())
        return std::nullopt;
    std::vector<OpenContextAverage::Day> days;
    for (const auto& slot : *weekSlots) {
        if (slot.kind() == OpenContextAverage::Slot::Kind::day && slot.dayValue())
            days.push_back(*slot.dayValue());
    }
    return OpenContextAverage::average(days);
}

std::string DayStatsView::title(Card card) const
{
    switch (card) {
    case Card::openContexts:
        return localizedString("statsOpenContextsCard", language);
    case Card::hourly:
        return localizedString("statsHourlyCard", language);
    case Card::openClose:
        return localizedString("statsOpenCloseCard", language);
    case Card::cumulative:
        return localizedString("statsCumulativeCard", language);
    case Card::dayShare:
        return localizedString("statsDayShareCard", language);
    case Card::weekAverage:
        return localizedString("statsAverageCard", language);
    case Card::contextTime:
        return localizedString("statsContextTimeCard", language);
    }
    return {};
}

DayStatsView::Body DayStatsView::body(Card card) const
{
    const auto shown = [](bool hasData) { return hasData ? Body::chart : Body::empty; };
    switch (card) {
    case Card::openContexts:
        return shown(hasOpenCountsOfTheDay());
    case Card::hourly:
    case Card::dayShare:
        return shown(hasUsage());
    case Card::openClose:
        return shown(anyChange(statusChanges, openCloseSelection));
    case Card::cumulative:
        return shown(anyChange(statusChanges, cumulativeSelection));
    case Card::weekAverage:
        return holdsWeek() ? shown(weekAverage().has_value()) : Body::blank;
    case Card::contextTime:
        return shown(!treemapGroups.empty());
    }
    return Body::blank;
}

std::optional<std::vector<StatsLegend::Item>> DayStatsView::legend(Card card) const
{
    if (body(card) != Body::chart)
        return std::nullopt;
    switch (card) {
    case Card::openContexts:
        return StatsLegend::softProductivityItems(language);
    case Card::hourly:
        return StatsLegend::productivityItems(language);
    case Card::openClose:
        return OpenCloseText::openCloseLegend(openCloseSelection, language);
    case Card::cumulative:
        return OpenCloseText::cumulativeLegend(cumulativeSelection, language);
    case Card::contextTime:
        return DayTreemapView::legendItems(language);
    case Card::dayShare:
    case Card::weekAverage:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DayStatsView::AverageValue> DayStatsView::averageValue() const
{
    const auto average = weekAverage();
    if (!average)
        return std::nullopt;
    return AverageValue {
        localizedString("statsWeekAverage", language),
        OpenContextAverage::oneDecimal(*average),
        OpenContextAverage::isAboveBudget(*average, budget),
    };
}

std::string DayStatsView::emptyText() const { return localizedString("statsNoRecords", language); }

OpenContextChart DayStatsView::openContextChart() const
{
    return { .budget = budget, .records = openCounts, .workSegments = workSegments(), .now = chartEnd(),
        .rangeStart = dayStart(), .rangeEnd = dayEnd(), .calendar = calendar, .language = language };
}

HourlyUsageChart DayStatsView::hourlyChart() const
{
    return { .hours = hourlyUsage, .dayStart = dayStart(), .dayEnd = dayEnd(), .calendar = calendar, .language = language };
}

DayOpenCloseChart DayStatsView::openCloseChart() const
{
    return { .changes = statusChanges, .selection = openCloseSelection, .dayStart = dayStart(), .dayEnd = dayEnd(),
        .calendar = calendar, .language = language };
}

DayCumulativeContextChart DayStatsView::cumulativeChart() const
{
    return { .changes = statusChanges, .selection = cumulativeSelection, .dayStart = dayStart(), .dayEnd = dayEnd(),
        .now = now, .calendar = calendar, .language = language };
}

DayTotalChart DayStatsView::dayTotalChart() const
{
    const Date start = dayStart();
    const Date end = dayEnd();
    DayTotalChart chart;
    chart.slices = DayTotal::split(hourlyUsage, workSpans, recorded, openCounts, budget, start, end, now).slices();
    chart.dayLength = end.secondsSince(start);
    chart.language = language;
    return chart;
}

DayAverageChart DayStatsView::dayAverageChart() const
{
    return { .days = weekDays, .slots = weekSlots.value_or(std::vector<OpenContextAverage::Slot> {}), .selected = dayStart(),
        .budget = budget, .calendar = calendar, .language = language };
}

DayTreemapView DayStatsView::treemap() const
{
    DayTreemapView view;
    view.groups = treemapGroups;
    view.snapshot = snapshot;
    view.recordedSeconds = recordedSeconds;
    view.project = project;
    view.onPick = onPick;
    view.language = language;
    view.numberLocale = numberLocale;
    return view;
}

} // namespace quorvel
