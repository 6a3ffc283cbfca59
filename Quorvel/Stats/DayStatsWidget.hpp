#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QScrollArea>

#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Stats/StatsDay.hpp"
#include "SharedUI/Charts/DayStatsView.hpp"
#include "SharedUI/Charts/StatsProductivityChoice.hpp"

class QVBoxLayout;

namespace quorvel {

class DayAverageChartWidget;
class DayCumulativeContextChartWidget;
class DayOpenCloseChartWidget;
class DayTotalChartWidget;
class DayTreemapWidget;
class HourlyUsageChartWidget;
class OpenContextChartWidget;
class StatsCardBody;
class StatsCardWidget;
class StatsProductivityTogglesWidget;
class UserDefaults;

// The statistics page: a scrolling column of three card rows and the full-width treemap card,
// redrawn from each new DayStatsView. The two chart choices come from the main app's settings
// and are written there by the cards' toggles; with a notification center it follows their
// change by another window or program too. A click that no chart control or the treemap
// takes clears the pick. A treemap tile clicked stays in view while the page's width changes (the
// inspector its pick opens narrows it), until the page is scrolled.
class DayStatsWidget : public QScrollArea {
public:
    DayStatsWidget(DayStatsView page, std::shared_ptr<UserDefaults> settings,
        std::shared_ptr<NotificationCenter> notifications = nullptr, QWidget* parent = nullptr);

    // The page of a loaded day and its week over `inputs`, which bring the calendar, language,
    // clock, budget, project lookup and pick.
    static DayStatsView page(const StatsDay& stats, DayStatsView inputs);

    const DayStatsView& page() const { return page_; }
    // New values; the stored choices and the charts' hover stay.
    void setPage(DayStatsView page);

    StatsCardWidget* card(DayStatsView::Card card) const;
    StatsCardBody* body(DayStatsView::Card card) const;
    DayTreemapWidget* treemap() const { return treemap_; }
    StatsProductivityTogglesWidget* toggles(DayStatsView::Card card) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void refresh();
    // Takes the stored chart choices when they are no longer the shown ones.
    void followChoices();
    void showAccessory(DayStatsView::Card card);

    DayStatsView page_;
    StatsProductivityChoice openCloseChoice_;
    StatsProductivityChoice cumulativeChoice_;
    QVBoxLayout* stack_ = nullptr;
    std::array<StatsCardWidget*, 7> cards_ {};
    std::array<StatsCardBody*, 7> bodies_ {};
    // The accessory each card shows now: a legend's items, or the week average's value.
    std::array<std::optional<std::vector<StatsLegend::Item>>, 7> legends_ {};
    std::optional<std::pair<std::string, bool>> averageShown_;
    OpenContextChartWidget* openContexts_ = nullptr;
    HourlyUsageChartWidget* hourly_ = nullptr;
    DayOpenCloseChartWidget* openClose_ = nullptr;
    DayCumulativeContextChartWidget* cumulative_ = nullptr;
    DayTotalChartWidget* dayTotal_ = nullptr;
    DayAverageChartWidget* average_ = nullptr;
    DayTreemapWidget* treemap_ = nullptr;
    StatsProductivityTogglesWidget* openCloseToggles_ = nullptr;
    StatsProductivityTogglesWidget* cumulativeToggles_ = nullptr;
    std::optional<std::int64_t> clickedTile_; // DayTreemap::Tile::id
    NotificationObserver settingsObserver_;
};

} // namespace quorvel
