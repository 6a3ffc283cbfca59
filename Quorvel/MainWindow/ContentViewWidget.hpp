#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "Quorvel/Sidebar/MonthCalendar.hpp"
#include "Quorvel/Sidebar/SidebarRows.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "SharedUI/Charts/DayStatsView.hpp"
#include "SharedUI/FlowBar/FlowBar.hpp"
#include "SharedUI/Widgets/MinuteTimer.hpp"

namespace quorvel {

class ContextDetailViewWidget;
class DayHeaderWidget;
class ShortcutStore;
class DayStatsWidget;
class FlowBarWidget;
class DayTimetableView;
class InspectorDivider;
class MonthCalendarWidget;
class SidebarRowsWidget;

// A main window's content over its ContentView: the sidebar with the month calendar and the
// section rows, and the detail column with the day's title and navigation above the timetable
// (or, in the statistics section, the statistics page), with the inspector of the selection over
// its trailing side. It hands the window's width, the name column's resizing, the drags of the
// inspector's leading edge and the timetable's selection to the model and follows the model's
// changes.
class ContentViewWidget : public QWidget {
public:
    struct Environment {
        DayTimetable::Environment timetable;
        std::function<AppLanguage::Resolved()> language;
        std::function<void(UsageEvent::Control)> trackClick;
        FlowBar::Sources flowBar; // without a flow state the window has no flow bar
        // The sidebar's bottom rows: the update row while a version is available, and the
        // settings row; the rows are left out while there is no settings window to show.
        std::function<std::optional<std::string>()> updateVersion;
        std::function<void()> checkForUpdates;
        std::function<void()> showSettings;
        // The projects of the timetable's rows and the treemap's group badges.
        DayTreemapView::ProjectLookup project;
        // The inspector's services shared by every window (its window's own parts, the requests
        // below, the kept note texts and flag reasons, the close and the clipboard, are filled in
        // here). Without them the window shows no inspector.
        std::function<ContextDetailView::Environment()> inspector;
        ContextDetailView::Requests inspectorRequests;
        const ShortcutStore* shortcuts = nullptr; // the user's shortcuts in the inspector's menu
        // Told when the projects that `project` answers from change; none: they never do.
        ChangeCallbacks* projectChanges = nullptr;
    };

    // The gap between the inspector's card and the detail column's trailing and bottom edges.
    static constexpr int inspectorMargin = 10;

    // The sidebar's width as it starts, and the bounds its dragged trailing edge keeps it in.
    static constexpr int sidebarWidth = 240;
    static constexpr int minSidebarWidth = 200;
    static constexpr int maxSidebarWidth = 320;
    // What the timetable keeps clear at its bottom while the flow bar shows.
    static constexpr double flowBarInset = 96;

    ContentViewWidget(std::shared_ptr<ContentView> content, Environment environment, QWidget* parent = nullptr);
    ~ContentViewWidget() override;

    ContentView& content() { return *content_; }
    DayTimetable& timetable() { return timetable_; }
    DayTimetableView& timetableView() { return *timetableView_; }
    MonthCalendar& monthCalendar() { return *monthCalendar_; }
    MonthCalendarWidget& monthCalendarView() { return *monthCalendarView_; }
    // Builds the sidebar's bottom rows again, as when an update became available.
    void showFooter();
    // The flow bar, shown while recording is on; none without a flow state.
    FlowBarWidget* flowBarWidget() const { return flowBarWidget_; }
    // None until the statistics section was first shown.
    DayStatsWidget* statsView() const { return statsView_; }
    DayHeaderWidget& dayHeader() { return *header_; }
    // The inspector while the window has a selection (and inspector services).
    ContextDetailView* inspector() const { return inspector_.get(); }
    ContextDetailViewWidget* inspectorView() const { return inspectorView_; }
    // The statistics page's values: the loaded day and week, the settings and the clock now.
    DayStatsView statsPage() const;
    // Told where the inspector's header lies in the window whenever that changes (its row, then
    // the whole block with the context's name and description; nothing while there is no
    // inspector), so that floating windows can keep clear of it.
    void setInspectorHeaderListener(std::function<void(const std::vector<QRect>&)> listener);
    // Tells the listener the header's place again, changed or not.
    void reportInspectorHeaderAgain();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentChanged(ContentView::Change change);
    void showLayout();
    void showWidths();
    void showDate();
    void showSection();
    void reportDetailWidth();
    void placeSidebarDivider();
    SidebarRows footerRows() const;
    void showFlowBar();
    void placeFlowBar();
    void showStats();
    void showInspector();
    void placeInspector();
    void reportInspectorHeader();
    std::vector<QRect> inspectorHeaderAreas() const;

    std::shared_ptr<ContentView> content_;
    Environment environment_;
    DayTimetable timetable_;
    ModelListeners<ContentView::Change>::Id contentListener_ = 0;
    ModelListeners<DayTimetable::Change>::Id timetableListener_ = 0;
    std::unique_ptr<MonthCalendar> monthCalendar_;
    MonthCalendarWidget* monthCalendarView_ = nullptr;
    SidebarRowsWidget* sections_ = nullptr;
    SidebarRowsWidget* footer_ = nullptr;
    QWidget* sidebar_ = nullptr;
    InspectorDivider* sidebarDivider_ = nullptr; // on the sidebar's trailing edge
    std::optional<int> sidebarDragStart_; // the sidebar's width as the running drag began
    QWidget* detail_ = nullptr;
    DayHeaderWidget* header_ = nullptr;
    QStackedLayout* sectionStack_ = nullptr;
    DayTimetableView* timetableView_ = nullptr;
    std::unique_ptr<FlowBar> flowBar_;
    FlowBarWidget* flowBarWidget_ = nullptr;
    ChangeCallbacks::Id flowListener_ = 0;
    ChangeCallbacks::Id projectListener_ = 0;
    QWidget* statsArea_ = nullptr;
    DayStatsWidget* statsView_ = nullptr;
    MinuteTimer statsClock_ { [this] { showStats(); } }; // the page's `now`, at each minute's start while it is shown
    std::shared_ptr<ContextDetailView> inspector_;
    ContextDetailViewWidget* inspectorView_ = nullptr;
    InspectorDivider* inspectorDivider_ = nullptr; // on the inspector's leading edge while it shows
    std::function<void(const std::vector<QRect>&)> inspectorHeaderListener_;
    std::vector<QRect> reportedInspectorHeader_;
    // The flag reasons the store did not keep, for every inspector of the window.
    std::shared_ptr<KeptFlagReasons> keptFlagReasons_ = std::make_shared<KeptFlagReasons>();
};

} // namespace quorvel
