#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/DaySnapshot.hpp"
#include "ContextCore/Day/DayTreemap.hpp"
#include "ContextCore/Day/HourlyUsage.hpp"
#include "ContextCore/Day/OpenCloseCounts.hpp"
#include "ContextCore/Day/OpenContextAverage.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/DateInterval.hpp"
#include "SharedUI/Charts/DayAverageChart.hpp"
#include "SharedUI/Charts/DayCumulativeContextChart.hpp"
#include "SharedUI/Charts/DayOpenCloseChart.hpp"
#include "SharedUI/Charts/DayTotalChart.hpp"
#include "SharedUI/Charts/DayTreemapView.hpp"
#include "SharedUI/Charts/HourlyUsageChart.hpp"
#include "SharedUI/Charts/OpenContextChart.hpp"
#include "SharedUI/Charts/StatsLegend.hpp"

namespace quorvel {

// The statistics page of one day: which of its seven cards shows a chart, the empty state or a
// blank area, which legend or value each card's header carries, and the charts themselves, all
// derived from the values the main window hands over. It reads nothing and keeps nothing but the
// two chart choices the caller reads from the settings.
struct DayStatsView {
    Date date; // any instant of the day shown
    Date now;
    bool isLoaded = false; // while false the empty states are laid out but not drawn
    // The day's open-count records, led by the one in force at its start.
    std::vector<OpenContextHistory::Record> openCounts;
    std::vector<OpenCloseCounts::Change> statusChanges;
    std::optional<Date> lastFrame;
    int budget = 3;
    std::vector<Date> weekDays; // empty before the week is loaded
    std::optional<std::vector<OpenContextAverage::Slot>> weekSlots;
    std::vector<HourlyUsage::Span> workSpans;
    std::vector<DateInterval> recorded;
    std::vector<HourlyUsage::Hour> hourlyUsage;
    std::vector<DayTreemap::Group> treemapGroups;
    std::shared_ptr<const DaySnapshot> snapshot;
    double recordedSeconds = 0;
    double bottomInset = 0; // kept free below the last card
    DayTreemapView::ProjectLookup project;
    std::function<void(std::optional<std::int64_t>)> onPick;
    OpenCloseCounts::Selection openCloseSelection = OpenCloseCounts::Selection::productive;
    OpenCloseCounts::Selection cumulativeSelection = OpenCloseCounts::Selection::productive;
    AppCalendar calendar { "en_US", "UTC" };
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::string numberLocale = "en_US"; // the treemap's share

    static constexpr double spacing = 10;
    static constexpr double padding = 10; // left, right and (with the inset) bottom
    static constexpr double chartHeight = 150; // and the empty states
    static constexpr double treemapHeight = 350;

    enum class Card { openContexts, hourly, openClose, cumulative, dayShare, weekAverage, contextTime };
    // What a card's body shows.
    enum class Body { chart, empty, blank };
    static constexpr Card cards[] = { Card::openContexts, Card::hourly, Card::openClose, Card::cumulative,
        Card::dayShare, Card::weekAverage, Card::contextTime };

    // The week average in the card's header: one decimal, orange above the budget.
    struct AverageValue {
        std::string label;
        std::string value;
        bool isOverBudget = false;
    };

    Date dayStart() const;
    Date dayEnd() const; // dayStart when the calendar cannot form the next day
    bool hasUsage() const;
    // Whether the chart has a count on the day up to its end: a record of the day, or the one in
    // force at its start.
    bool hasOpenCountsOfTheDay() const;
    Date chartEnd() const;
    std::vector<OpenContextHistory::WorkSegment> workSegments() const;
    // Whether the loaded week is the one of the day shown.
    bool holdsWeek() const;
    std::optional<double> weekAverage() const;

    std::string title(Card card) const;
    Body body(Card card) const;
    bool hasToggles(Card card) const { return card == Card::openClose || card == Card::cumulative; }
    bool wrapsAccessory(Card card) const { return hasToggles(card); }
    // The legend in a card's header; none where the card shows none.
    std::optional<std::vector<StatsLegend::Item>> legend(Card card) const;
    std::optional<AverageValue> averageValue() const;
    std::string emptyText() const;
    double emptyOpacity() const { return isLoaded ? 1 : 0; }

    OpenContextChart openContextChart() const;
    HourlyUsageChart hourlyChart() const;
    DayOpenCloseChart openCloseChart() const;
    DayCumulativeContextChart cumulativeChart() const;
    DayTotalChart dayTotalChart() const;
    DayAverageChart dayAverageChart() const;
    DayTreemapView treemap() const;
};

} // namespace quorvel
