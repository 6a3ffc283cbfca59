#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/MainWindow/ContextSelection.hpp"
#include "Quorvel/Day/DayContextModel.hpp"
#include "Quorvel/MainWindow/MainSection.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/Notes/KeptNoteTexts.hpp"
#include "Quorvel/MainWindow/OpenContextTracker.hpp"
#include "Quorvel/Stats/StatsDay.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"
#include "Quorvel/Stats/WeekAverageModel.hpp"

namespace quorvel {

class UserDefaults;

// Everything one main window shows and remembers: the chosen day and section, the selection,
// the day and week models, the one-shot requests to the timetable and the inspector, and the
// widths of the name column and the inspector (the two chosen widths are settings shared by every
// main window). It keeps the selection valid as days load, leaves a selection pending until the
// day it belongs to is shown, reveals a context it was asked to show and returns to today when
// the user comes back from being away. Confined to the main executor.
class ContentView : public std::enable_shared_from_this<ContentView> {
public:
    enum class Change {
        date,
        section,
        selection,
        layout, // the day model's layout, environments or loaded date, or today's open contexts
        statsDay,
        budget, // the productive budget the statistics measure against
        widths,
        nowRequest,
        followRequest,
        copyRequest,
        closedReveal,
        addingContext,
        editingText,
    };

    struct Environment {
        DayModelEnvironment day;
        std::shared_ptr<UserDefaults> defaults; // the two widths and the productive budget
        std::shared_ptr<OpenContextTracker> openContexts;
        std::function<void(UsageEvent)> track;
        std::function<void(UsageEvent::Control)> trackClick;
        std::function<void()> showContextMonitor; // asks the helper to bring up its monitor
    };

    static constexpr const char* inspectorWidthKey = "detailAreaWidth";
    static constexpr const char* nameColumnWidthKey = "nameColumnWidth";
    static constexpr double defaultStoredWidth = 280;
    static constexpr double minInspectorWidth = 200;
    static constexpr double minNameColumnWidth = 240;
    static constexpr double maxNameColumnWidth = 400;
    static constexpr double minDetailWidth = 660;
    static constexpr double minHeight = 500;

    // Shows today in the timeline section and starts loading it.
    static std::shared_ptr<ContentView> make(Environment environment);
    ~ContentView();
    ContentView(const ContentView&) = delete;
    ContentView& operator=(const ContentView&) = delete;

    const Environment& environment() const { return environment_; }
    Date selectedDate() const { return selectedDate_; }
    MainSection section() const { return section_; }
    bool hasShownStats() const { return hasShownStats_; }
    const std::optional<StatsDay>& statsDay() const { return statsDay_; }
    const std::optional<ContextSelection>& selection() const { return selection_; }
    std::optional<std::int64_t> pendingMonitorSelection() const { return pendingMonitorSelection_; }
    const std::optional<ClosedContextReveal>& closedReveal() const { return closedReveal_; }
    int nowRequest() const { return nowRequest_; }
    int followRequest() const { return followRequest_; }
    int copyRequest() const { return copyRequest_; }
    // The inspector's unsaved note texts, per context, for the window's life.
    const std::shared_ptr<KeptNoteTexts>& keptNoteTexts() const { return keptNoteTexts_; }
    bool isAddingContext() const { return isAddingContext_; }
    DayContextModel& dayContexts() { return *dayContexts_; }
    const DayContextModel& dayContexts() const { return *dayContexts_; }
    WeekAverageModel& weekAverages() { return *weekAverages_; }
    const std::vector<ContextRecord>& openContexts() const { return environment_.openContexts->openContexts(); }

    // The day model's layout; on today with a row for every open context.
    DayContextLayout currentLayout() const;
    // The work environment of the selected context, as the day model knows it.
    std::optional<WorkEnvironment> selectedEnvironment() const;
    // "dayNavigationToday" on the statistics section, "dayNavigationNow" on the timeline.
    const char* nowTitleKey() const;

    // The productive budget setting (ContextSettings::productiveBudget), read again whenever the
    // settings change.
    int productiveBudget() const { return productiveBudget_; }

    // Widths, in points.
    double storedInspectorWidth() const { return storedInspectorWidth_; }
    double storedNameColumnWidth() const { return storedNameColumnWidth_; }
    double nameColumnLimit() const { return nameColumnLimit_; }
    std::optional<double> fittedInspectorWidth() const { return fittedInspectorWidth_; }
    double shownNameColumnWidth() const;
    double shownInspectorWidth() const;
    // Infinite until the detail column was measured.
    double maxInspectorWidth() const;
    // Kept free at the timetable's end for the inspector, shown or not.
    double reservedTrailingWidth() const { return shownInspectorWidth() + 20; }
    // What the statistics and the flow bar leave free for the inspector: 0 without a selection.
    double trailingInset() const { return selection_ ? shownInspectorWidth() + 10 : 0; }

    // What the window reports.
    void mainWidthChanged(double width);
    void dayHeaderWidthChanged(double width);
    void resizeNameColumn(double proposedWidth);
    // One update of a divider drag with the horizontal translation since it began; a first update
    // without movement is ignored. endInspectorDrag forgets the start.
    void dragInspectorDivider(double translation);
    void endInspectorDrag();
    void refitInspector();

    // What the user asks for.
    void selectDate(Date date); // a day picked in the month calendar
    void setSelection(std::optional<ContextSelection> selection);
    void setSection(MainSection section);
    void moveDay(int days);
    void showNow();
    void setAddingContext(bool adding);
    // A context was made in the new-context sheet: today's timeline shows it, without a request
    // to scroll to now.
    void newContextSaved();
    void requestCopy();
    // The toolbar's buttons: they record their click, then act.
    void addContextFromToolbar();
    void openContextMonitor();
    // A context that the window took from the main window selection: the timeline, then the
    // context revealed.
    void showContext(std::int64_t contextID);

    // Shows a context known only by its id, through merges, on the day it belongs to; an id that
    // names no context selects nothing.
    boost::asio::awaitable<void> reveal(std::int64_t contextID);
    // Replaces a selected context that the shown day lost by the one it went into, or clears it.
    boost::asio::awaitable<void> reselect(std::int64_t contextID);

    // The selections that the edit sheets leave pending (the survivor of a merge, the context a
    // split made): cleared with the selection when the day or section changes, applied after
    // every load and every change of today's open contexts, before the selection is checked.
    struct PendingSelections {
        std::function<void()> clear;
        std::function<void()> apply;
    };
    void setPendingSelections(PendingSelections pending) { pending_ = std::move(pending); }

    // Whether a text field of the window is being edited; it blocks the window's commands.
    bool isEditingText() const { return isEditingText_; }
    void setEditingText(bool editing);

    // Run after loads.
    void refreshStatsDay();
    void validateSelection();

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit ContentView(Environment environment);
    void start();
    void setSelectedDate(Date date);
    void selectedDateChanged();
    void updateWeekActivity();
    // Today with nothing selected, unless today is shown already.
    void showToday();
    void awayReturned();
    // The day shown again from its start in the new time zone (see the definition).
    void timeZoneChanged();
    void dayModelChanged(DayContextModel::Change change);
    void afterLoad();
    void clearPendingSelections();
    void applyPendingSelections();
    void readStoredWidths();
    void readProductiveBudget();
    void storeWidth(const char* key, double& stored, double width);
    bool isToday(Date date) const;
    Date today() const;
    AppCalendar calendar() const { return environment_.day.calendar(); }
    void spawn(boost::asio::awaitable<void> work);

    Environment environment_;
    Date selectedDate_;
    std::shared_ptr<DayContextModel> dayContexts_;
    std::shared_ptr<WeekAverageModel> weekAverages_;
    MainSection section_ = MainSection::timeline;
    bool hasShownStats_ = false;
    std::optional<StatsDay> statsDay_;
    std::optional<ContextSelection> selection_;
    std::optional<std::int64_t> pendingMonitorSelection_;
    std::optional<ClosedContextReveal> closedReveal_;
    std::uint64_t revealCount_ = 0;
    int nowRequest_ = 0;
    int followRequest_ = 0;
    int copyRequest_ = 0;
    std::shared_ptr<KeptNoteTexts> keptNoteTexts_ = std::make_shared<KeptNoteTexts>();
    bool isAddingContext_ = false;
    bool isEditingText_ = false;
    PendingSelections pending_;
    int productiveBudget_ = 0;
    double storedInspectorWidth_ = defaultStoredWidth;
    double storedNameColumnWidth_ = defaultStoredWidth;
    std::optional<double> fittedInspectorWidth_;
    double dayHeaderWidth_ = 0;
    double mainWidth_ = 0;
    double nameColumnLimit_ = minNameColumnWidth;
    std::optional<double> inspectorDragStartWidth_;
    std::vector<std::int64_t> openContextIDs_;
    ModelListeners<DayContextModel::Change>::Id dayListener_ = 0;
    ModelListeners<WeekAverageModel::Change>::Id weekListener_ = 0;
    OpenContextTracker::Listeners::Id openContextsListener_ = 0;
    std::vector<NotificationObserver> observers_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
