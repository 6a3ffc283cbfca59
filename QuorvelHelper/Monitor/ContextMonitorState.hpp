#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/PinAction.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Records/WorkTime.hpp"
#include "ContextCore/Windows/ContextMonitorLayout.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorRow.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"
#include "SharedUI/ContextEditing/HelperContextEditActions.hpp"

namespace quorvel {

class ClosedContextList;
class CoalescedWork;
class ContextStore;
class ContextSpentTimes;
class OpenContextWatcher;
class UserDefaults;

// What the context monitor window shows and does, without drawing: the table's sections and rows,
// its selection kept in step with what is shown, and the close, pin and reopen edits. One is made
// at each opening of the window and dropped at its closing, so selection, sort order and the
// closed list start afresh; the collapse flags live in the settings. Confined to the main
// executor.
class ContextMonitorState : public std::enable_shared_from_this<ContextMonitorState> {
public:
    struct Sources {
        std::shared_ptr<OpenContextWatcher> watcher;
        std::shared_ptr<ClosedContextList> closedList;
        std::shared_ptr<ContextSpentTimes> spentTimes;
        std::function<std::vector<ProjectRecord>()> projects; // the catalog's
        std::shared_ptr<UserDefaults> standard; // the collapse flags
        std::shared_ptr<NotificationCenter> center; // the store's change notices
        ContextEditServices services;
        std::shared_ptr<ContextStore> store; // today's worked time; none when it could not be opened
        std::function<AppCalendar()> calendar; // the app-language calendar
    };

    // One group of the table: a productivity's open contexts, the closed ones, or the button that
    // loads more closed ones (no rows).
    struct Section {
        enum class Kind { productive, unproductive, closed, showMore };
        Kind kind = Kind::productive;
        std::size_t count = 0; // the group's rows, also while collapsed
        bool isCollapsed = false;
        std::vector<ContextMonitorRow> rows; // none while collapsed
    };

    // Follows the watcher, the closed list and the store, and asks for the closed list's first
    // load.
    static std::shared_ptr<ContextMonitorState> make(Sources sources);
    ~ContextMonitorState();
    ContextMonitorState(const ContextMonitorState&) = delete;
    ContextMonitorState& operator=(const ContextMonitorState&) = delete;

    // Told after every change of what is shown.
    ChangeCallbacks& onChange() { return onChange_; }

    const std::set<std::int64_t>& selection() const { return selection_; }
    void setSelection(std::set<std::int64_t> ids);
    const std::vector<ContextMonitorSort>& sortOrder() const { return sortOrder_; }
    void setSortOrder(std::vector<ContextMonitorSort> order);
    // The new-context sheet is up: every shortcut of the window is off meanwhile.
    bool isAddingContext() const { return isAddingContext_; }
    void setAddingContext(bool adding);
    // Closed contexts being reopened and not yet listed as open; they stay selectable.
    const std::set<std::int64_t>& reopening() const { return reopening_; }

    bool isCollapsed(ContextProductivity productivity) const;
    void toggleGroup(ContextProductivity productivity);
    void toggleClosedGroup();
    void showMoreClosed();

    std::vector<Section> sections() const;
    // The open contexts' rows in the sort order, then by newest activity and higher id.
    std::vector<ContextMonitorRow> openRows() const;
    // The closed list's contexts that are not open, in its order; none while it is collapsed.
    std::vector<ContextMonitorRow> closedRows() const;
    std::set<std::int64_t> visibleRowIDs() const;
    // The contexts whose spent time is shown: every open one and the closed list's.
    std::set<std::int64_t> timedContextIDs() const;
    std::set<std::int64_t> selectedOpenIDs() const;
    // Pin unless every selected open context is pinned; unavailable without one.
    PinAction selectionPinAction() const;

    // The row menu's entries for the ids the table hands in (hidden rows ignored).
    std::vector<ContextMonitorMenu::Item> menuItems(const std::set<std::int64_t>& ids) const;
    // The context a double click shows in the main app: the one visible id among them.
    std::optional<std::int64_t> detailTarget(const std::set<std::int64_t>& ids) const;

    // Closes the selected open contexts and clears the whole selection.
    void closeSelectedContexts();
    // Pins or unpins; the store leaves closed and already matching contexts alone.
    void applyPinAction(PinAction action, std::set<std::int64_t> ids);
    void pinSelectedContexts(PinAction action);
    // Reopens those of the ids that are closed rows.
    void reopenContexts(const std::set<std::int64_t>& ids);
    // The close key: closes the selected open contexts or, with none, reopens the selected closed
    // ones.
    bool isCloseKeyEnabled() const;
    void pressCloseKey();

    // Today's worked time as last read; empty until the first read and without a store.
    const WorkTime& workTime() const { return workTime_; }

    // The minute's refresh: the spent times are counted again and today's worked time is read
    // again (a failed read keeps the last one).
    void minuteTick();

    // Works out what changed in the sources: drops rows that left the table from the selection
    // and hands the shown contexts to the spent times.
    void refresh();

private:
    explicit ContextMonitorState(Sources sources);
    void start();
    std::vector<std::int64_t> openIDs() const;
    void trackClick(UsageEvent::Control control) const;
    boost::asio::awaitable<void> loadWorkTime();

    const Sources sources_;
    const HelperContextEditActions actions_;
    std::set<std::int64_t> selection_;
    std::vector<ContextMonitorSort> sortOrder_ = ContextMonitorSort::initialOrder();
    bool isAddingContext_ = false;
    std::set<std::int64_t> reopening_;
    std::vector<std::int64_t> lastOpenIDs_;
    std::set<std::int64_t> lastVisible_;
    std::set<std::int64_t> lastTimed_;
    WorkTime workTime_;
    std::shared_ptr<CoalescedWork> workTimeLoader_;
    ChangeCallbacks::Id watcherCallback_ = 0;
    ChangeCallbacks::Id closedCallback_ = 0;
    ChangeCallbacks::Id timesCallback_ = 0;
    NotificationObserver storeObserver_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
